#pragma once
// The settings rows that the settings dialog and the pause panel share: sound, music, graphics
// quality, text size and the on-screen steering, each a label on the left and its control on the
// right. Settings of their own (render scale, frame cap) add a row with AddSettingsRow.
#include <string>

#include "platform/scene/Scene.h"

namespace hm {
class AudioManager;
class SettingPanel;
}  // namespace hm

namespace hm::content {

struct SettingsUi {
    SettingPanel* panel = nullptr;  // on the dialog's root object
    AudioManager* audio = nullptr;
    Transform* card = nullptr;      // the rows are children of the card
    Vec2 origin{0, 0};              // top left of the first row, from the card's top left
    int rows = 0;
    static constexpr float kRowHeight = 72.0f;
    float rowHeight = kRowHeight;  // from one row's top to the next
    static constexpr float kLabelWidth = 190.0f;
    static constexpr float kControlWidth = 300.0f;
};

// The five rows on `card`, from `origin` down; the SettingPanel goes on `dialog`.
SettingsUi BuildSettingsControls(Scene& s, SceneObject* dialog, Transform* card, AudioManager* audio, Vec2 origin,
                                 float rowHeight = SettingsUi::kRowHeight);
// The next row: its label, and the control's rectangle (kControlWidth x 60, named `name`) to
// put the control in.
SceneObject* AddSettingsRow(Scene& s, SettingsUi& ui, const std::string& name, const std::string& label);
// The scene's sound bank and music (an AudioManager and its source), for scenes beyond play.
AudioManager* AddSceneAudio(Scene& s);

}  // namespace hm::content

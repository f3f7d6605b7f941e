#pragma once
// The settings that the settings dialog and the pause panel share, as a grid of thumb-sized
// cells on a card: sound, music, text size, steering, resolution, frame rate, the screen's edge
// margin and the graphics quality (its name and its slider). Each cell is a button that names the setting and the
// value in force ("Music : Off", "Frame rate : 60"); a dialog adds cells of its own with
// AddSettingsCell.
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
    Transform* card = nullptr;      // the cells are children of the card
    Vec2 origin{0, 0};              // top left of the first cell, from the card's top left
    int columns = 3;
    int cells = 0;                  // cells placed so far, left to right, then down
    static constexpr float kCellWidth = 300.0f;
    static constexpr float kCellHeight = 104.0f;
    static constexpr float kGap = 20.0f;

    // The top left of cell `i`, from the card's top left.
    Vec2 cellAt(int i) const;
    // The card size a grid of `count` cells needs below `origin`, with `margin` round it.
    float heightFor(int count, float margin) const;
};

// The shared cells on `card` from `origin` (after `skip` cells left for the caller); the
// SettingPanel goes on `dialog`.
SettingsUi BuildSettingsControls(Scene& s, SceneObject* dialog, Transform* card, AudioManager* audio, Vec2 origin,
                                 int columns = 3, int skip = 0);
// The next cell's rectangle (kCellWidth x kCellHeight, named `name`), to put a control in.
SceneObject* AddSettingsCell(Scene& s, SettingsUi& ui, const std::string& name);
// The number of cells BuildSettingsControls places.
inline constexpr int kSharedSettingsCells = 9;
// The scene's sound bank and music (an AudioManager and its source), for scenes beyond play.
AudioManager* AddSceneAudio(Scene& s);

}  // namespace hm::content

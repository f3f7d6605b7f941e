#include "uikit/SettingsDialog.h"

#include "uikit/MenuKit.h"
#include "uikit/SettingsUi.h"
#include "uikit/PanelToggle.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"
#include "services/SettingPanel.h"

namespace hm::content {

using namespace ui;

namespace {

// A switch with an "On" and an "Off" face inside `row`; the faces go to `on` and `off`.
Button* switchButton(Scene& s, Transform* row, const std::string& name, SceneObject** on, SceneObject** off) {
    Button* b = MakeButton(s, row, name, "", Left, {0, 0}, {200, 60}, palette::blue);
    Transform* bt = &b->transform();
    bt->Find("Label")->gameObject().SetActive(false);
    auto face = [&](const char* faceName, const char* word, const Color& c) {
        Image* f = MakeImage(s, bt, faceName, Center, {0, 0}, {200, 60}, "button", c);
        f->type = ImageType::Sliced;
        f->raycastTarget = false;
        MakeLabel(s, &f->transform(), "Label", word, 28, palette::paper, Center, {0, 0}, {180, 56},
                  TextAnchor::MiddleCenter, true)
            ->shadow = true;
        return &f->gameObject();
    };
    *on = face("On", "On", palette::green);
    *off = face("Off", "Off", palette::red);
    (*off)->SetActive(false);
    return b;
}

}  // namespace

SceneObject* BuildSettingsDialog(Scene& s, Transform* canvas, AudioManager* audio) {
    SceneObject* dialog = menu::Dialog(s, canvas, "SettingsDialog", {720, 560}, "Settings", palette::blue);
    auto* toggle = dialog->AddComponent<PanelToggle>();
    Transform* card = menu::CardOf(dialog);
    // The rows the pause panel has too: sound, music, graphics, text size, steering, render scale
    // and frame cap; rows a little closer than the pause panel's, so the card clears the banner.
    SettingsUi ui = BuildSettingsControls(s, dialog, card, audio, {90, -80}, 68.0f);
    SettingPanel* panel = ui.panel;

    // And the switch that pauses all audio at once, with its on and off faces.
    SceneObject* row = AddSettingsRow(s, ui, "AllAudio", "All audio");
    SceneObject *on = nullptr, *off = nullptr;
    Button* all = switchButton(s, &row->transform(), "Switch", &on, &off);
    panel->soundON = on;
    panel->soundOFF = off;
    menu::Clicks(all, audio);
    all->onClick.AddPersistentListener(panel, "Soundfun");
    all->onClick.AddListener([on = Ref<SceneObject>(on), off = Ref<SceneObject>(off)] {
        if (on) on->SetActive(!SettingPanel::issound);
        if (off) off->SetActive(SettingPanel::issound);
    });

    Button* close = menu::CloseButton(s, card, "Close");
    menu::Clicks(close, audio);
    close->onClick.AddPersistentListener(toggle, "Close");
    return dialog;
}

}  // namespace hm::content

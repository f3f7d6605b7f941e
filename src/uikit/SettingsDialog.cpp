/*
 * Assembles the settings dialog from shared parts: the menu's dialog frame, the common grid of
 * setting cells and one extra cell that switches all audio. The grid comes first, because it
 * creates the SettingPanel and the running cell count that the extra cell relies on. The buttons
 * then reach the panel and the toggle by method name.
 */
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
    const Vec2 size(SettingsUi::kCellWidth, SettingsUi::kCellHeight);
    Button* b = MakeButton(s, row, name, "", Center, {0, 0}, size, palette::blue);
    Transform* bt = &b->transform();
    // The button's own label is empty and gives way to the two faces, which carry their own words.
    bt->Find("Label")->gameObject().SetActive(false);
    auto face = [&](const char* faceName, const char* word, const Color& c) {
        Image* f = MakeImage(s, bt, faceName, Center, {0, 0}, size, "button", c);
        f->type = ImageType::Sliced;
        // The face covers the whole button, so it must not catch the tap meant for the button.
        f->raycastTarget = false;
        MakeLabel(s, &f->transform(), "Label", word, 30, palette::paper, Center, {0, 0}, size - Vec2(16, 8),
                  TextAnchor::MiddleCenter, true)
            ->shadow = true;
        return &f->gameObject();
    };
    *on = face("On", "All audio : On", palette::green);
    *off = face("Off", "All audio : Off", palette::red);
    (*off)->SetActive(false);
    return b;
}

}  // namespace

SceneObject* BuildSettingsDialog(Scene& s, Transform* canvas, AudioManager* audio, Button** closeOut) {
    // Three columns of cells: the ones the pause panel has too, and the switch for all audio.
    constexpr float kMargin = 40.0f, kTop = 100.0f;
    // Three columns by four rows: 80 + 900 + 40 = 1020 wide and 100 + 416 + 60 + 40 = 616 high.
    // The nine shared cells fill three rows, and the audio switch opens the fourth.
    const float width = kMargin * 2 + 3 * SettingsUi::kCellWidth + 2 * SettingsUi::kGap;
    const float height = kTop + 4 * SettingsUi::kCellHeight + 3 * SettingsUi::kGap + kMargin;
    SceneObject* dialog = menu::Dialog(s, canvas, "SettingsDialog", {width, height}, "Settings", palette::blue);
    auto* toggle = dialog->AddComponent<PanelToggle>();
    Transform* card = menu::CardOf(dialog);
    SettingsUi ui = BuildSettingsControls(s, dialog, card, audio, {kMargin, -kTop});
    SettingPanel* panel = ui.panel;

    // And the switch that pauses all audio at once, with its on and off faces.
    SceneObject* row = AddSettingsCell(s, ui, "AllAudio");
    SceneObject *on = nullptr, *off = nullptr;
    Button* all = switchButton(s, &row->transform(), "Switch", &on, &off);
    panel->soundON = on;
    panel->soundOFF = off;
    menu::Clicks(all, audio);
    all->onClick.AddPersistentListener(panel, "Soundfun");
    // Shows the face that fits `issound` as it stands when this listener runs: true brings up Off,
    // false On. The Refs are tested because the listener outlives this function.
    all->onClick.AddListener([on = Ref<SceneObject>(on), off = Ref<SceneObject>(off)] {
        if (on) on->SetActive(!SettingPanel::issound);
        if (off) off->SetActive(SettingPanel::issound);
    });

    Button* close = menu::CloseButton(s, card, "Close");
    menu::Clicks(close, audio);
    // The toggle sits on the dialog's root, so closing hides the shade along with the card.
    close->onClick.AddPersistentListener(toggle, "Close");
    if (closeOut) *closeOut = close;
    return dialog;
}

}  // namespace hm::content

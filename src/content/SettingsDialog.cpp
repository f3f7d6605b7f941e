/*
 * Builds the settings dialog and wires its controls to a SettingPanel placed on the same object.
 * Each control calls a panel method by name, and the panel owns the resulting state; the dialog
 * reads that state back to set the slider, the switch faces and the button texts. A PanelToggle on
 * the dialog handles closing.
 */
#include "content/SettingsDialog.h"

#include "content/MenuKit.h"
#include "frontend/PanelToggle.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"
#include "services/SettingPanel.h"

namespace hm::content {

using namespace ui;

namespace {

// A row: its name on the left, the control on the right.
Text* rowLabel(Scene& s, Transform* card, const std::string& name, const std::string& text, float y) {
    return MakeLabel(s, card, name, text, 32, palette::ink, TopLeft, {70, y}, {260, 60}, TextAnchor::MiddleLeft, true);
}

// A switch button with an "On" and an "Off" face; returns the button and its two faces.
Button* switchButton(Scene& s, Transform* card, const std::string& name, float y, SceneObject** on, SceneObject** off) {
    // The right-middle pivot set next makes x = -70 the button's right edge, mirroring the 70
    // inset of the labels on the left.
    Button* b = MakeButton(s, card, name, "", TopRight, {-70, y}, {220, 80}, palette::blue);
    b->gameObject().GetComponent<RectTransform>()->pivot = {1, 0.5f};
    Transform* bt = &b->transform();
    // The two faces carry their own text, so the button's built-in label would show through as a
    // third.
    bt->Find("Label")->gameObject().SetActive(false);
    Image* onFace = MakeImage(s, bt, "On", Center, {0, 0}, {220, 80}, "button", palette::green);
    onFace->type = ImageType::Sliced;
    // The faces cover the whole button; without raycasts they leave the tap to the button beneath.
    onFace->raycastTarget = false;
    MakeLabel(s, &onFace->transform(), "Label", "On", 32, palette::paper, Center, {0, 0}, {200, 70},
              TextAnchor::MiddleCenter, true)->shadow = true;
    Image* offFace = MakeImage(s, bt, "Off", Center, {0, 0}, {220, 80}, "button", palette::red);
    offFace->type = ImageType::Sliced;
    offFace->raycastTarget = false;
    MakeLabel(s, &offFace->transform(), "Label", "Off", 32, palette::paper, Center, {0, 0}, {200, 70},
              TextAnchor::MiddleCenter, true)->shadow = true;
    // One face shows at a time, and a new switch starts on "On".
    offFace->gameObject().SetActive(false);
    *on = &onFace->gameObject();
    *off = &offFace->gameObject();
    return b;
}

}  // namespace

SceneObject* BuildSettingsDialog(Scene& s, Transform* canvas, AudioManager* audio) {
    SceneObject* dialog = menu::Dialog(s, canvas, "SettingsDialog", {720, 600}, "Settings", palette::blue);
    auto* toggle = dialog->AddComponent<PanelToggle>();
    auto* panel = dialog->AddComponent<SettingPanel>();
    Transform* card = menu::CardOf(dialog);

    // Rows sit 95 apart and buttons are 80 high, which leaves 15 between neighbours. The last row,
    // centred at -490, ends at -530 on a card 600 high.
    rowLabel(s, card, "QualityLabel", "Graphics", -110);
    Slider* q = menu::MakeSlider(s, card, "Quality", TopRight, {-70, -110}, 300);
    q->gameObject().GetComponent<RectTransform>()->pivot = {1, 0.5f};
    q->minValue = 0;
    // The slider's value is an index into the quality names: with three names it runs from 0 to 2
    // in whole steps.
    q->maxValue = static_cast<float>(QualitySettings::names().size() - 1);
    q->wholeNumbers = true;
    // The range is set before the value, and the value is set without notifying, so building the
    // dialog does not count as the player choosing a quality.
    q->SetValueWithoutNotify(static_cast<float>(QualitySettings::GetQualityLevel()));
    panel->MySLider = q;
    // Methods are bound by their names as strings, so renaming one in SettingPanel compiles but
    // needs the same change here.
    q->onValueChanged.AddPersistentListener(panel, "QualityFun");

    rowLabel(s, card, "SoundLabel", "Sound", -205);
    SceneObject *on = nullptr, *off = nullptr;
    Button* sound = switchButton(s, card, "Sound", -205, &on, &off);
    panel->soundON = on;
    panel->soundOFF = off;
    menu::Clicks(sound, audio);
    sound->onClick.AddPersistentListener(panel, "Soundfun");
    // The faces follow the switch: off once it has paused all audio.
    sound->onClick.AddListener([on = Ref<SceneObject>(on), off = Ref<SceneObject>(off)] {
        // `issound` is true while sound is off, hence the negation for the "On" face. The flag
        // belongs to the panel, so this listener has to run after Soundfun to show the new state.
        if (on) on->SetActive(!SettingPanel::issound);
        if (off) off->SetActive(SettingPanel::issound);
    });

    rowLabel(s, card, "MusicLabel", "Music", -300);
    SceneObject *mOn = nullptr, *mOff = nullptr;
    Button* music = switchButton(s, card, "Music", -300, &mOn, &mOff);
    menu::Clicks(music, audio);
    music->onClick.AddPersistentListener(panel, "Musicfun");
    // Same inverted sense as the sound switch: `ismusic` true shows "Off". The Refs are tested at
    // each click, so a face that is gone is skipped.
    music->onClick.AddListener([on = Ref<SceneObject>(mOn), off = Ref<SceneObject>(mOff)] {
        if (on) on->SetActive(!SettingPanel::ismusic);
        if (off) off->SetActive(SettingPanel::ismusic);
    });

    // Text size and the on-screen steering step through their choices, naming the one in force.
    auto stepRow = [&](const std::string& name, const std::string& title, float y, const std::string& method,
                       const std::string& face) {
        rowLabel(s, card, name + "Label", title, y);
        Button* b = MakeButton(s, card, name, face, TopRight, {-70, y}, {300, 80}, palette::orange);
        b->gameObject().GetComponent<RectTransform>()->pivot = {1, 0.5f};
        menu::Clicks(b, audio);
        b->onClick.AddPersistentListener(panel, method);
        // Relies on MakeButton naming its text child "Label". The text goes back to the caller so
        // the panel can hold on to the very text this button shows.
        return b->transform().Find("Label")->gameObject().GetComponent<Text>();
    };
    panel->textSizeText = stepRow("TextSize", "Text size", -395, "TextSizeFun",
                                  std::string("Text : ") + SettingPanel::TextSizeName(SettingPanel::textSize()));
    panel->steeringText = stepRow("Steering", "Steering", -490, "SteeringFun",
                                  std::string("Steering : ") + SettingPanel::SteeringName(SettingPanel::steeringMode()));

    Button* close = menu::CloseButton(s, card, "Close");
    menu::Clicks(close, audio);
    close->onClick.AddPersistentListener(toggle, "Close");
    return dialog;
}

}  // namespace hm::content

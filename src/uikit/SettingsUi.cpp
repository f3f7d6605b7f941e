#include "uikit/SettingsUi.h"

#include "uikit/MenuKit.h"
#include "assets/Sounds.h"
#include "uikit/UiKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"
#include "services/SettingPanel.h"

namespace hm::content {

using namespace ui;

namespace {

Vec2 rowAt(const SettingsUi& ui, int row) { return {ui.origin.x, ui.origin.y - row * ui.rowHeight}; }

void rowLabel(Scene& s, const SettingsUi& ui, int row, const std::string& name, const std::string& text) {
    MakeLabel(s, ui.card, name, text, 28, palette::ink, TopLeft, rowAt(ui, row) + Vec2(0, -8), {SettingsUi::kLabelWidth, 44},
              TextAnchor::MiddleLeft, true);
}

// A round icon button with a label beside it; returns the label.
Text* switchRow(Scene& s, SettingsUi& ui, const std::string& name, const std::string& icon, const std::string& text,
                Component* target, const std::string& method) {
    const Vec2 at = rowAt(ui, ui.rows);
    Button* b = MakeIconButton(s, ui.card, name, icon, TopLeft, at, 60, palette::blue);
    b->gameObject().GetComponent<RectTransform>()->setPivot({0, 1});
    if (ui.audio) b->onClick.AddPersistentListener(ui.audio, "PlayButtonSound");
    b->onClick.AddPersistentListener(target, method);
    Text* t = MakeLabel(s, ui.card, name + "Label", text, 28, palette::ink, TopLeft, at + Vec2(76, -8), {300, 44},
                        TextAnchor::MiddleLeft, true);
    ++ui.rows;
    return t;
}

}  // namespace

SettingsUi BuildSettingsControls(Scene& s, SceneObject* dialog, Transform* card, AudioManager* audio, Vec2 origin,
                                 float rowHeight) {
    SettingsUi ui;
    ui.rowHeight = rowHeight;
    ui.card = card;
    ui.audio = audio;
    ui.origin = origin;
    auto* panel = dialog->AddComponent<SettingPanel>();
    ui.panel = panel;

    // Sound: the sound bank's switch, its picture on the button.
    if (audio) {
        Text* label = switchRow(s, ui, "Sound", "sound_on", "Sounds : On", audio, "ToggleSound");
        audio->soundButton = &card->Find("Sound")->Find("Icon")->gameObject();
        audio->soundOn = Sprites::Get("sound_on");
        audio->soundOff = Sprites::Get("sound_off");
        audio->soundText = label;
    }
    panel->musicText = switchRow(s, ui, "Music", "music", "Music : On", panel, "Musicfun");

    // Graphics quality.
    const Vec2 qAt = rowAt(ui, ui.rows) + Vec2(SettingsUi::kLabelWidth, -15);
    SceneObject* q = AddSettingsRow(s, ui, "Quality", "Graphics");
    q->GetComponent<RectTransform>()->AnchorAt(TopLeft, qAt, {SettingsUi::kControlWidth, 30}, {0, 1});
    Slider* slider = menu::DressSlider(s, q, Color(0, 0, 0, 0.25f), 44);
    slider->minValue = 0;
    slider->maxValue = static_cast<float>(QualitySettings::names().size() - 1);
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(static_cast<float>(QualitySettings::GetQualityLevel()));
    panel->MySLider = slider;
    slider->onValueChanged.AddPersistentListener(panel, "QualityFun");

    // Text size: one button that steps through the sizes and names the one in force.
    SceneObject* ts = AddSettingsRow(s, ui, "TextSizeRow", "Text size");
    Button* size = MakeButton(s, &ts->transform(), "TextSize", "Text : Normal", Center, {0, 0}, {SettingsUi::kControlWidth, 60},
                              palette::orange);
    if (audio) size->onClick.AddPersistentListener(audio, "PlayButtonSound");
    size->onClick.AddPersistentListener(panel, "TextSizeFun");
    panel->textSizeText = size->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();

    // On-screen steering: the arrows or the stick.
    SceneObject* st = AddSettingsRow(s, ui, "SteeringRow", "Steering");
    Button* steer = MakeButton(s, &st->transform(), "Steering",
                               std::string("Steering : ") + SettingPanel::SteeringName(SettingPanel::steeringMode()), Center, {0, 0},
                               {SettingsUi::kControlWidth, 60}, palette::blue);
    if (audio) steer->onClick.AddPersistentListener(audio, "PlayButtonSound");
    steer->onClick.AddPersistentListener(panel, "SteeringFun");
    panel->steeringText = steer->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();

    // The 3D view's resolution and a frame cap, for slow machines and batteries: one row, a
    // button each.
    SceneObject* display = AddSettingsRow(s, ui, "DisplayRow", "Scale, cap");
    auto stepButton = [&](const std::string& name, const std::string& text, float x, const std::string& method,
                          const Color& color) {
        const float w = (SettingsUi::kControlWidth - 10.0f) * 0.5f;
        Button* b = MakeButton(s, &display->transform(), name, text, Left, {x, 0}, {w, 60}, color);
        if (audio) b->onClick.AddPersistentListener(audio, "PlayButtonSound");
        b->onClick.AddPersistentListener(panel, method);
        return b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();
    };
    panel->renderScaleText = stepButton("RenderScale", SettingPanel::RenderScaleName(SettingPanel::renderScale()), 0.0f,
                                        "RenderScaleFun", palette::green);
    panel->frameCapText = stepButton("FrameCap", SettingPanel::FrameCapName(SettingPanel::frameCap()),
                                     (SettingsUi::kControlWidth + 10.0f) * 0.5f, "FrameCapFun", palette::orange);
    return ui;
}

SceneObject* AddSettingsRow(Scene& s, SettingsUi& ui, const std::string& name, const std::string& label) {
    const int row = ui.rows++;
    rowLabel(s, ui, row, name + "Title", label);
    const Vec2 at = rowAt(ui, row);
    return MakeRect(s, ui.card, name, TopLeft, at + Vec2(SettingsUi::kLabelWidth, 0), {SettingsUi::kControlWidth, 60},
                    {0, 1});
}

AudioManager* AddSceneAudio(Scene& s) {
    SceneObject* o = s.CreateObject("Audio");
    auto* audio = o->AddComponent<AudioManager>();
    o->AddComponent<AudioSource>();
    for (auto name : sounds::Names()) audio->gameSounds.push_back({std::string(name), sounds::Named(name)});
    audio->backgroundMusic = sounds::BackgroundMusic();
    return audio;
}

}  // namespace hm::content

#include "uikit/SettingsUi.h"

#include <tuple>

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

Vec2 SettingsUi::cellAt(int i) const {
    const int col = i % columns, row = i / columns;
    return {origin.x + static_cast<float>(col) * (kCellWidth + kGap), origin.y - static_cast<float>(row) * (kCellHeight + kGap)};
}

float SettingsUi::heightFor(int count, float margin) const {
    const int rows = (count + columns - 1) / columns;
    return -origin.y + static_cast<float>(rows) * kCellHeight + static_cast<float>(rows - 1) * kGap + margin;
}

SceneObject* AddSettingsCell(Scene& s, SettingsUi& ui, const std::string& name) {
    return MakeRect(s, ui.card, name, TopLeft, ui.cellAt(ui.cells++), {SettingsUi::kCellWidth, SettingsUi::kCellHeight},
                    {0, 1});
}

namespace {

// A cell that is one button naming its setting; returns the button.
Button* cellButton(Scene& s, SettingsUi& ui, const std::string& name, const std::string& text, const Color& color,
                   Component* target, const std::string& method, const std::string& icon = "") {
    Button* b = MakeButton(s, ui.card, name, text, TopLeft, ui.cellAt(ui.cells++),
                           {SettingsUi::kCellWidth, SettingsUi::kCellHeight}, color, icon);
    b->gameObject().GetComponent<RectTransform>()->setPivot({0, 1});
    if (ui.audio) b->onClick.AddPersistentListener(ui.audio, "PlayButtonSound");
    b->onClick.AddPersistentListener(target, method);
    return b;
}

Text* labelOf(Button* b) { return b->transform().Find("Label")->gameObject().GetComponent<Text>(); }

}  // namespace

SettingsUi BuildSettingsControls(Scene& s, SceneObject* dialog, Transform* card, AudioManager* audio, Vec2 origin,
                                 int columns, int skip) {
    SettingsUi ui;
    ui.card = card;
    ui.audio = audio;
    ui.origin = origin;
    ui.columns = columns;
    ui.cells = skip;
    auto* panel = dialog->AddComponent<SettingPanel>();
    ui.panel = panel;

    // Sound: the sound bank's switch, its picture on the button.
    if (audio) {
        Button* b = cellButton(s, ui, "Sound", "Sounds : On", palette::blue, audio, "ToggleSound", "sound_on");
        audio->soundButton = &b->transform().Find("Icon")->gameObject();
        audio->soundOn = Sprites::Get("sound_on");
        audio->soundOff = Sprites::Get("sound_off");
        audio->soundText = labelOf(b);
    } else {
        ++ui.cells;
    }
    // Music: a note, struck through while the music is off.
    Button* music = cellButton(s, ui, "Music", "Music : On", palette::blue, panel, "Musicfun", "music");
    panel->musicText = labelOf(music);
    panel->musicIcon = music->transform().Find("Icon")->gameObject().GetComponent<Image>();

    // Text size: steps through the sizes and names the one in force.
    panel->textSizeText = labelOf(cellButton(s, ui, "TextSize", "Text : Normal", palette::orange, panel, "TextSizeFun"));
    // On-screen steering: the arrows or the stick.
    panel->steeringText = labelOf(cellButton(s, ui, "Steering",
                                             std::string("Steering : ") + SettingPanel::SteeringName(SettingPanel::steeringMode()),
                                             palette::blue, panel, "SteeringFun"));
    // The 3D view's resolution and the frame rate, for slow machines and batteries.
    panel->renderScaleText = labelOf(cellButton(s, ui, "Resolution", SettingPanel::RenderScaleLabel(SettingPanel::renderScale()),
                                                palette::green, panel, "RenderScaleFun"));
    panel->frameCapText = labelOf(cellButton(s, ui, "FrameRate", SettingPanel::FrameCapLabel(SettingPanel::frameCap()),
                                             palette::orange, panel, "FrameCapFun"));

    // A margin along the screen's edges, for a phone that hides more than it says.
    panel->screenEdgeText = labelOf(cellButton(s, ui, "ScreenEdge", SettingPanel::ScreenEdgeLabel(SettingPanel::screenEdge()),
                                               palette::blue, panel, "ScreenEdgeFun"));

    // Graphics quality: the step in force by name, and the slider beside it, thumb high.
    SceneObject* name = AddSettingsCell(s, ui, "QualityName");
    Image* plate = MakePanel(s, &name->transform(), "Plate", Center, {0, 0}, {SettingsUi::kCellWidth, SettingsUi::kCellHeight},
                             Color(0, 0, 0, 0.12f));
    plate->raycastTarget = false;
    Text* qt = MakeLabel(s, &plate->transform(), "Label", "Graphics : Medium", 30, palette::ink, Center, {0, 0},
                         {SettingsUi::kCellWidth - 16, SettingsUi::kCellHeight - 8}, TextAnchor::MiddleCenter, true);
    panel->qualityText = qt;
    SceneObject* q = AddSettingsCell(s, ui, "Quality");
    const float knob = SettingsUi::kCellHeight * 0.8f;
    Slider* slider = menu::DressSlider(s, q, Color(0, 0, 0, 0.25f), knob);
    // The handle spans the track's height plus this: round on the thumb-high track.
    q->transform().Find("Handle")->gameObject().GetComponent<RectTransform>()->setSizeDelta({knob, knob - SettingsUi::kCellHeight});
    // Its name over the track and its two ends under it, drawn over the handle (dark on its
    // white) so the handle at either end hides none of them: a track that only says "Low" and
    // "High" does not say what it sets.
    const float row = SettingsUi::kCellHeight * 0.5f - 10.0f, rowY = SettingsUi::kCellHeight * 0.25f - 2.0f;
    MakeLabel(s, &q->transform(), "Label", "Graphics", 26, palette::ink, Center, {0, rowY}, {SettingsUi::kCellWidth - 36, row},
              TextAnchor::MiddleCenter, true)
        ->raycastTarget = false;
    for (auto [end, anchor, x, align] : {std::tuple{"Low", Left, 18.0f, TextAnchor::MiddleLeft},
                                         std::tuple{"High", Right, -18.0f, TextAnchor::MiddleRight}})
        MakeLabel(s, &q->transform(), end, end, 26, palette::ink, anchor, {x, -rowY}, {110, row}, align, true)->raycastTarget =
            false;
    slider->minValue = 0;
    slider->maxValue = static_cast<float>(QualitySettings::names().size() - 1);
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(static_cast<float>(QualitySettings::GetQualityLevel()));
    panel->MySLider = slider;
    slider->onValueChanged.AddPersistentListener(panel, "QualityFun");
    return ui;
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

/*
 * Turns the settings dialog's actions into stored preferences and engine state, and restores the
 * kept ones at start. The stepped settings share one path: a getter reads the store and replaces a
 * value it does not know with a default, then the handler stores the next step, passes it on and
 * redraws through showLabels. ApplySaved is static and uses the same getters, so it needs no
 * dialog. Sound stands apart: Soundfun flips the static issound, and showLabels does not touch
 * soundON or soundOFF.
 */
#include "services/SettingPanel.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "core/SavedKeys.h"

namespace hm {

// Handlers are looked up by these strings, so changing one cuts off whatever still sends the old
// name.
void SettingPanel::RegisterMessages(MessageTable& t) {
    t.add("QualityFun", &SettingPanel::QualityFun);
    t.add("Soundfun", &SettingPanel::Soundfun);
    t.add("Musicfun", &SettingPanel::Musicfun);
    t.add("TextSizeFun", &SettingPanel::TextSizeFun);
    t.add("SteeringFun", &SettingPanel::SteeringFun);
    t.add("RenderScaleFun", &SettingPanel::RenderScaleFun);
    t.add("FrameCapFun", &SettingPanel::FrameCapFun);
    t.add("ScreenEdgeFun", &SettingPanel::ScreenEdgeFun);
}

namespace {
// The stored value when it is one of the steps, else the first step (the default).
template <std::size_t N>
int stepOf(const std::string& key, const int (&steps)[N]) {
    // A missing key and an unknown number end alike: a stored frame cap of 45 matches none of 0,
    // 30 and 60 and comes back as 0.
    const int v = PlayerPrefs::GetInt(key, steps[0]);
    for (int s : steps)
        if (s == v) return v;
    return steps[0];
}
template <std::size_t N>
int nextStep(int v, const int (&steps)[N]) {
    // Wraps past the end: for 60 in {0, 30, 60}, i is 2 and (2 + 1) % 3 picks steps[0], which is
    // 0.
    for (std::size_t i = 0; i < N; ++i)
        if (steps[i] == v) return steps[(i + 1) % N];
    return steps[0];
}
// The store keeps whole percents and the renderer takes a fraction: 75 becomes 0.75, and the Auto
// step is passed as 0.
void applyRenderScale(int percent) { QualitySettings::SetRenderScaleOverride(static_cast<float>(percent) / 100.0f); }
}  // namespace

int SettingPanel::renderScale() { return stepOf(renderScaleKey, kRenderScales); }
std::string SettingPanel::RenderScaleName(int p) { return p == 0 ? "Auto" : std::to_string(p) + " %"; }
int SettingPanel::frameCap() { return stepOf(frameCapKey, kFrameCaps); }
std::string SettingPanel::FrameCapName(int fps) { return fps == 0 ? "Unlimited" : std::to_string(fps); }

int SettingPanel::screenEdge() { return stepOf(screenEdgeKey, kScreenEdges); }
// The bounds are the steps themselves: 24 is Small, 48 Medium, 72 Large. A step added to
// kScreenEdges has to be fitted in here too.
std::string SettingPanel::ScreenEdgeLabel(int units) {
    const char* name = units == 0 ? "None" : units <= 24 ? "Small" : units <= 48 ? "Medium" : "Large";
    return std::string("Screen edge : ") + name;
}

void SettingPanel::ScreenEdgeFun() {
    const int next = nextStep(screenEdge(), kScreenEdges);
    PlayerPrefs::SetInt(screenEdgeKey, next);
    SafeArea::SetPlayerMargin(static_cast<float>(next));
    showLabels();
}

void SettingPanel::RenderScaleFun() {
    const int next = nextStep(renderScale(), kRenderScales);
    PlayerPrefs::SetInt(renderScaleKey, next);
    applyRenderScale(next);
    showLabels();
}

void SettingPanel::FrameCapFun() {
    const int next = nextStep(frameCap(), kFrameCaps);
    PlayerPrefs::SetInt(frameCapKey, next);
    Engine::instance().SetFrameCap(next);
    showLabels();
}

// showLabels finds the size in force by comparing with these values, so the three must stay
// distinct.
float SettingPanel::TextScaleFor(int size) {
    switch (size) {
        case Small: return 0.9f;
        case Large: return 1.2f;
        default: return 1.0f;
    }
}

const char* SettingPanel::TextSizeName(int size) {
    switch (size) {
        case Small: return "Small";
        case Large: return "Large";
        default: return "Normal";
    }
}

int SettingPanel::textSize() {
    const int v = PlayerPrefs::GetInt(textSizeKey, Normal);
    // The range check also guards TextSizeFun, which does arithmetic on the result.
    return v >= Small && v <= Large ? v : Normal;
}

int SettingPanel::steeringMode() { return PlayerPrefs::GetInt(steeringKey, Arrows) == Stick ? Stick : Arrows; }

const char* SettingPanel::SteeringName(int mode) { return mode == Stick ? "Stick" : "Arrows"; }

void SettingPanel::ApplySaved() {
    // Without a saved choice the quality level is left as it is; the other settings are applied
    // even when they are only defaults.
    if (PlayerPrefs::HasKey(qualityKey))
        QualitySettings::SetQualityLevel(PlayerPrefs::GetInt(qualityKey, QualitySettings::kDefaultLevel));
    Text::SetTextScale(TextScaleFor(textSize()));
    applyRenderScale(renderScale());
    Engine::instance().SetFrameCap(frameCap());
    SafeArea::SetPlayerMargin(static_cast<float>(screenEdge()));
    ismusic = !AudioManager::musicIsOn();
}

void SettingPanel::Start() {
    const int sound = PlayerPrefs::GetInt(keys::volume, 0);
    // With 0, no choice stored yet, both objects keep the state the scene gave them.
    if (sound == 1 || sound == 2) {
        if (soundON) soundON->SetActive(sound == 1);
        if (soundOFF) soundOFF->SetActive(sound == 2);
    }
    showLabels();
}

// The slider is set without notifying, so opening the dialog does not count as a change made by
// the player.
void SettingPanel::OnEnable() {
    // The dialog opens on the settings in force.
    if (Slider* s = MySLider.get()) s->SetValueWithoutNotify(static_cast<float>(QualitySettings::GetQualityLevel()));
    showLabels();
}

void SettingPanel::showLabels() {
    const bool music = AudioManager::musicIsOn();
    if (Text* t = musicText.get()) t->text = music ? "Music : On" : "Music : Off";
    if (Image* i = musicIcon.get()) i->sprite = Sprites::Get(music ? "music" : "music_off");
    const auto names = QualitySettings::names();
    const int level = QualitySettings::GetQualityLevel();
    // A level outside the list of names leaves the old text standing instead of reading past the
    // end.
    if (Text* t = qualityText.get(); t && level >= 0 && level < static_cast<int>(names.size()))
        t->text = "Graphics : " + names[static_cast<size_t>(level)];
    // The size in force, whatever the store says.
    int inForce = Normal;
    // The exact float comparison works when the scale came from TextScaleFor itself; a scale that
    // matches none of the three is shown as Normal.
    for (int k = Small; k <= Large; ++k)
        if (TextScaleFor(k) == Text::textScale()) inForce = k;
    if (Text* t = textSizeText.get()) t->text = std::string("Text : ") + TextSizeName(inForce);
    if (Text* t = steeringText.get()) t->text = std::string("Steering : ") + SteeringName(steeringMode());
    if (Text* t = renderScaleText.get()) t->text = RenderScaleLabel(renderScale());
    if (Text* t = frameCapText.get()) t->text = FrameCapLabel(frameCap());
    if (Text* t = screenEdgeText.get()) t->text = ScreenEdgeLabel(screenEdge());
}

void SettingPanel::QualityFun() {
    Slider* s = MySLider.get();
    if (!s) return;
    // The fraction is dropped, so a slider at 2.9 asks for level 2. The level is then read back,
    // so the store holds what is in force rather than what was asked for.
    QualitySettings::SetQualityLevel(static_cast<int>(std::trunc(s->value())));
    PlayerPrefs::SetInt(qualityKey, QualitySettings::GetQualityLevel());
    showLabels();
}

// Stores 1 for audible and 2 for paused, the numbers Start reads; 0 is never written, as it means
// no choice.
void SettingPanel::Soundfun() {
    if (issound) {
        AudioListener::setPause(false);
        issound = false;
        PlayerPrefs::SetInt(keys::volume, 1);
    } else {
        issound = true;
        AudioListener::setPause(true);
        PlayerPrefs::SetInt(keys::volume, 2);
    }
}

void SettingPanel::Musicfun() {
    const bool on = !AudioManager::musicIsOn();
    AudioManager::SetMusicOn(on);
    // ismusic is the inverse of the switch: true means the music is off.
    ismusic = !on;
    showLabels();
}

void SettingPanel::TextSizeFun() {
    // Large is 2, so (2 + 1) % 3 returns to Small; this needs the enum to stay 0 to 2.
    const int next = (textSize() + 1) % 3;
    PlayerPrefs::SetInt(textSizeKey, next);
    Text::SetTextScale(TextScaleFor(next));
    showLabels();
}

void SettingPanel::SteeringFun() {
    PlayerPrefs::SetInt(steeringKey, steeringMode() == Stick ? Arrows : Stick);
    // Raised after the store is written, so a control that sees the new number reads the new mode.
    ++steeringVersion;
    showLabels();
}

}  // namespace hm

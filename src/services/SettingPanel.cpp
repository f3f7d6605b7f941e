#include "services/SettingPanel.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace hm {

void SettingPanel::RegisterMessages(MessageTable& t) {
    t.add("QualityFun", &SettingPanel::QualityFun);
    t.add("Soundfun", &SettingPanel::Soundfun);
    t.add("Musicfun", &SettingPanel::Musicfun);
    t.add("TextSizeFun", &SettingPanel::TextSizeFun);
    t.add("SteeringFun", &SettingPanel::SteeringFun);
}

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
    return v >= Small && v <= Large ? v : Normal;
}

int SettingPanel::steeringMode() { return PlayerPrefs::GetInt(steeringKey, Arrows) == Stick ? Stick : Arrows; }

const char* SettingPanel::SteeringName(int mode) { return mode == Stick ? "Stick" : "Arrows"; }

void SettingPanel::ApplySaved() {
    if (PlayerPrefs::HasKey(qualityKey))
        QualitySettings::SetQualityLevel(PlayerPrefs::GetInt(qualityKey, QualitySettings::kDefaultLevel));
    Text::SetTextScale(TextScaleFor(textSize()));
    ismusic = !AudioManager::musicIsOn();
}

void SettingPanel::Start() {
    const int sound = PlayerPrefs::GetInt("Sound", 0);
    if (sound == 1 || sound == 2) {
        if (soundON) soundON->SetActive(sound == 1);
        if (soundOFF) soundOFF->SetActive(sound == 2);
    }
    showLabels();
}

void SettingPanel::OnEnable() {
    // The dialog opens on the settings in force.
    if (Slider* s = MySLider.get()) s->SetValueWithoutNotify(static_cast<float>(QualitySettings::GetQualityLevel()));
    showLabels();
}

void SettingPanel::showLabels() {
    if (Text* t = musicText.get()) t->text = AudioManager::musicIsOn() ? "Music : On" : "Music : Off";
    // The size in force, whatever the store says.
    int inForce = Normal;
    for (int k = Small; k <= Large; ++k)
        if (TextScaleFor(k) == Text::textScale()) inForce = k;
    if (Text* t = textSizeText.get()) t->text = std::string("Text : ") + TextSizeName(inForce);
    if (Text* t = steeringText.get()) t->text = std::string("Steering : ") + SteeringName(steeringMode());
}

void SettingPanel::QualityFun() {
    Slider* s = MySLider.get();
    if (!s) return;
    QualitySettings::SetQualityLevel(static_cast<int>(std::trunc(s->value())));
    PlayerPrefs::SetInt(qualityKey, QualitySettings::GetQualityLevel());
}

void SettingPanel::Soundfun() {
    if (issound) {
        AudioListener::setPause(false);
        issound = false;
        PlayerPrefs::SetInt("Sound", 1);
    } else {
        issound = true;
        AudioListener::setPause(true);
        PlayerPrefs::SetInt("Sound", 2);
    }
}

void SettingPanel::Musicfun() {
    const bool on = !AudioManager::musicIsOn();
    AudioManager::SetMusicOn(on);
    ismusic = !on;
    showLabels();
}

void SettingPanel::TextSizeFun() {
    const int next = (textSize() + 1) % 3;
    PlayerPrefs::SetInt(textSizeKey, next);
    Text::SetTextScale(TextScaleFor(next));
    showLabels();
}

void SettingPanel::SteeringFun() {
    PlayerPrefs::SetInt(steeringKey, steeringMode() == Stick ? Arrows : Stick);
    ++steeringVersion;
    showLabels();
}

}  // namespace hm

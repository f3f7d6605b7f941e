#include "services/SettingPanel.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"

namespace hm {

void SettingPanel::RegisterMessages(MessageTable& t) {
    t.add("QualityFun", &SettingPanel::QualityFun);
    t.add("Soundfun", &SettingPanel::Soundfun);
    t.add("Musicfun", &SettingPanel::Musicfun);
}

void SettingPanel::Start() {
    const int sound = PlayerPrefs::GetInt("Sound", 0);
    if (sound != 1 && sound != 2) return;
    if (soundON) soundON->SetActive(sound == 1);
    if (soundOFF) soundOFF->SetActive(sound == 2);
}

void SettingPanel::QualityFun() {
    if (Slider* s = MySLider.get()) QualitySettings::SetQualityLevel(static_cast<int>(std::trunc(s->value())));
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

}  // namespace hm

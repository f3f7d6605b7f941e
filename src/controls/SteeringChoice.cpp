/*
 * Applies the steering setting to the arrows and the stick. Update compares the setting's version
 * and the stick's presence with those seen by the last apply, so nothing is switched while both
 * stay the same.
 */
#include "controls/SteeringChoice.h"

#include <spdlog/spdlog.h>

#include "platform/scene/SceneObject.h"
#include "services/SettingPanel.h"

namespace hm {

void SteeringChoice::OnEnable() { apply(); }

void SteeringChoice::Update() {
    // A changed choice, or a stick set after the controls were built.
    if (version_ != SettingPanel::steeringVersion || hadStick_ != static_cast<bool>(stick)) apply();
}

void SteeringChoice::apply() {
    version_ = SettingPanel::steeringVersion;
    hadStick_ = static_cast<bool>(stick);
    int mode = SettingPanel::steeringMode();
    if (mode == SettingPanel::Stick && !stick) {
        // shown_ still holds the previous result here, which keeps repeated applies from logging
        // the warning again.
        if (shown_ != SettingPanel::Arrows) spdlog::warn("steering: no on-screen stick here; showing the arrows");
        mode = SettingPanel::Arrows;
    }
    shown_ = mode;
    for (auto& a : arrows)
        if (a) a->SetActive(mode == SettingPanel::Arrows);
    if (stick) stick->SetActive(mode == SettingPanel::Stick);
}

}  // namespace hm

#pragma once
// The parts of the play scene that the hub drives but that live above core: the interface
// sounds, the screen fader, the guide arrows, the banners and the camera rig. Each is a small
// face here that the component up there fills, so core names none of them.
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class AudioSource;

// Plays the interface's sounds by name and holds the music; the audio manager.
class UiSounds : public Behaviour {
    HM_COMPONENT_TYPE(UiSounds, Behaviour)
public:
    virtual void PlayButtonSound(const std::string& name) = 0;
    virtual AudioSource* musicSource() const = 0;
};

// The full-screen fade.
class ScreenFader : public Behaviour {
    HM_COMPONENT_TYPE(ScreenFader, Behaviour)
public:
    virtual void StartFadeIn() = 0;
    virtual void StartFadeOut() = 0;
    virtual void StartFadeIn_Out() = 0;
};

// An arrow over a vehicle that points at its target.
class GuideArrow : public Behaviour {
    HM_COMPONENT_TYPE(GuideArrow, Behaviour)
public:
    Ref<Transform> target;
    virtual void UpdateTarget(Transform* newTarget) = 0;
};

// A banner that hides itself after a while unless told to stay.
class TimedBanner : public Behaviour {
    HM_COMPONENT_TYPE(TimedBanner, Behaviour)
public:
    bool timerDisable = true;
};

// The camera rig behind the driven vehicle.
class CameraRig : public Behaviour {
    HM_COMPONENT_TYPE(CameraRig, Behaviour)
public:
    virtual void ResetCamToForward() = 0;
};

}  // namespace hm

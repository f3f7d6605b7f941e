#pragma once
// The ear of the scene, placed on the camera object so it follows the camera. With several
// enabled listeners the one enabled last is heard; a scene with none hears from its main
// camera (and with no camera either, from where the ear last was).
// Master volume and "pause all" are statics: they belong to the program, not to a scene,
// and survive scene loads.
#include "platform/scene/Component.h"

namespace hm {

class AudioListener : public Behaviour {
    HM_COMPONENT(AudioListener, Behaviour)
public:
    // Master volume, clamped to [0, 1] (a stored volume of 2 cannot double the sound).
    static float volume();
    static void setVolume(float v);
    // Pauses every playing sound; sounds started while paused start paused.
    static bool pause();
    static void setPause(bool on);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hm

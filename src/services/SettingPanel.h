#pragma once
// The settings dialog: a graphics quality slider, a sound switch that pauses all audio, and a
// music switch.
#include "platform/scene/Component.h"

namespace hm {

class Slider;

class SettingPanel : public Behaviour {
    HM_COMPONENT(SettingPanel, Behaviour)
public:
    Ref<Slider> MySLider;
    static inline bool issound = false;  // this run's dialog has paused all audio
    static inline bool ismusic = false;
    Ref<SceneObject> soundON, soundOFF;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void QualityFun();
    void Soundfun();
    void Musicfun() { ismusic = !ismusic; }
};

}  // namespace hm

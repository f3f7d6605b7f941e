#pragma once
// A banner panel that plays the button sound each time it is shown and, unless told
// otherwise, hides itself again after a delay of game time.
#include "core/PlayParts.h"

namespace hm {

class AudioManager;

class ObjectiveBanner : public TimedBanner {
    HM_COMPONENT(ObjectiveBanner, TimedBanner)
public:
    float timeDelay = 3.0f;
    Ref<SceneObject> mask;
    Ref<AudioManager> audio;

    static void RegisterMessages(MessageTable& t);
    void OnEnable() override;
    Routine Wait(float time);
};

}  // namespace hm

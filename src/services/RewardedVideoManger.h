#pragma once
// One rewarded-video button per unlock step, the one for the current step shown and kept
// disabled: the game requests no rewarded videos.
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Button;

class RewardedVideoManger : public Behaviour {
    HM_COMPONENT(RewardedVideoManger, Behaviour)
public:
    std::vector<Ref<SceneObject>> RewardedVideoSceneObject;  // index = "unlockedlevel"
    Ref<Button> rewardedVideo;

    static void RegisterMessages(MessageTable& t);
    void Update() override;
    bool IsVideoLoaded() const { return false; }
    void ShowRewardedVideo() {}
    void CompleteReward();
};

}  // namespace hm

#pragma once
// The panels of the outside services that screens share: the star-rating dialog, the share
// button and the rewarded-video buttons.
#include <string>

#include "platform/scene/Scene.h"

namespace hm {
class AudioManager;
class Button;
class More_Rate_Script;
class NativeShareScrript;
class RewardedVideoManger;
}  // namespace hm

namespace hm::content {

// A full-screen dialog under `canvas` (hidden) with five stars, the thank-you text, SUBMIT (the
// store's rate page) and CLOSE; the returned script sits on the dialog.
More_Rate_Script* BuildRatePanel(Scene& s, Transform* canvas, AudioManager* audio, Button** close = nullptr);
// A SHARE button under `parent`; its script sits on the button.
NativeShareScrript* BuildShareButton(Scene& s, Transform* parent, AudioManager* audio, Vec2 anchor, Vec2 offset,
                                     Vec2 size);
// One disabled "watch a video" button per unlock step (0..21) under `parent`.
RewardedVideoManger* BuildRewardedVideoButtons(Scene& s, Transform* parent, Vec2 anchor, Vec2 offset);

}  // namespace hm::content

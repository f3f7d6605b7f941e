#include "controls/RunnerAnimation.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace hm {

void RunnerAnimation::Awake() {
    runner = gameObject().GetComponent<Image>();
    currentSprite = 0;
    if (runner && !animaionSprites.empty()) runner->sprite = animaionSprites[0];
}

void RunnerAnimation::Update() {
    // With no pictures there is nothing to turn; the image keeps what it shows.
    if (!runner || animaionSprites.empty()) return;
    if (currentSprite < 0 || currentSprite >= static_cast<int>(animaionSprites.size())) currentSprite = 0;
    runner->sprite = animaionSprites[static_cast<size_t>(currentSprite)];
    if (++currentSprite >= static_cast<int>(animaionSprites.size())) currentSprite = 0;
}

}  // namespace hm

#pragma once
// A flip-book on an image: every frame tick shows the next picture of the list, one picture
// per frame whatever the frame rate (it keeps turning while the game is paused or loading).
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Sprite.h"

namespace hm {

class Button;
class Image;

class RunnerAnimation : public Behaviour {
    HM_COMPONENT(RunnerAnimation, Behaviour)
public:
    std::vector<SpritePtr> animaionSprites;
    float speed = 100.0f;
    int currentSprite = 0;
    Ref<Image> runner;
    std::vector<Ref<Button>> buttonPositions;
    float x = 0.0f;
    float lastValue = 0.0f;

    void Awake() override;
    void Update() override;
};

}  // namespace hm

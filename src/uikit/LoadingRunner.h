#pragma once
// The little tractor that drives on every loading screen: a flip-book of eight pictures
// drawn in code (wheels turning, a bounce, a puff from the exhaust).
#include <vector>

#include "platform/ui/Sprite.h"

namespace hm {
class RunnerAnimation;
class Scene;
class Transform;
}  // namespace hm

namespace hm::content {

// The pictures, drawn once and shared.
const std::vector<SpritePtr>& TractorRunnerFrames();

// An image named "Runner" under `parent`, anchored at its centre + `offset`, that flips
// through the frames.
RunnerAnimation* AddLoadingRunner(Scene& s, Transform* parent, Vec2 offset);

}  // namespace hm::content

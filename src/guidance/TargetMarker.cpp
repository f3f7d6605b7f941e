#include "guidance/TargetMarker.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

void TargetMarker::Update() {
    // Game time: the marker stands still while the game is paused.
    const float t = static_cast<float>(Time::time());
    if (Transform* r = ring.get()) r->setLocalScale(Vec3(1.0f + 0.12f * std::sin(t * 3.0f), 1.0f, 1.0f + 0.12f * std::sin(t * 3.0f)));
    if (Transform* c = chevron.get()) {
        Vec3 p = c->localPosition();
        p.y = chevronHeight + 0.6f * std::sin(t * 2.5f);
        c->setLocalPosition(p);
    }
}

}  // namespace hm

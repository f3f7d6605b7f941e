/*
 * Points an arrow at a target handed in by call or message, and that hand-over also switches the
 * arrow on.
 */
#include "guidance/DirectionalArrow.h"

#include "platform/scene/SceneObject.h"

namespace hm {

void DirectionalArrow::RegisterMessages(MessageTable& t) { t.add("UpdateTarget", &DirectionalArrow::UpdateTarget); }

void DirectionalArrow::UpdateTarget(Transform* newTarget) {
    target = newTarget;
    gameObject().SetActive(true);
}

void DirectionalArrow::Face() {
    if (Transform* t = target.get()) {
        const Vec3 p = t->position();
        // Aiming at the arrow's own height keeps it level: from y 2, a target at y 9 counts as y
        // 2.
        transform().LookAt(Vec3(p.x, transform().position().y, p.z));
    }
}

void DirectionalArrow::LateUpdate() {
    if (target) {
        Face();
    } else if (gameObject().activeInHierarchy()) {
        gameObject().SetActive(false);
    }
}

}  // namespace hm

/*
 * Answers per-frame questions about the registered cameras and lights, and ties a light's
 * registration to its being enabled.
 */
#include "platform/render/RenderWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace hm {

std::vector<Camera*> RenderWorld::cameras() const {
    std::vector<Camera*> out = cameras_.items();
    // Sorts a copy, leaving the registry untouched; cameras of equal depth keep their registry
    // order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Light* RenderWorld::sun() const {
    for (Light* l : lights_.items())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

void Light::OnEnable() { scene().system<RenderWorld>().Add(this); }
void Light::OnDisable() {
    if (auto* w = scene().findSystem<RenderWorld>()) w->Remove(this);
}

}  // namespace hm

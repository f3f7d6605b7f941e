#pragma once
// The scene's drawable things: every enabled renderer, camera, light and particle system
// registers here, so a frame does not walk the whole hierarchy.
#include <vector>

#include "platform/base/Registry.h"
#include "platform/scene/Scene.h"

namespace hm {

class Renderer;
class Camera;
class Light;
class ParticleSystem;

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene&) {}

    void Add(Renderer* r) { renderers_.add(r); }
    void Remove(Renderer* r) { renderers_.remove(r); }
    void Add(Camera* c) { cameras_.add(c); }
    void Remove(Camera* c) { cameras_.remove(c); }
    void Add(Light* l) { lights_.add(l); }
    void Remove(Light* l) { lights_.remove(l); }
    void Add(ParticleSystem* p) { particles_.add(p); }
    void Remove(ParticleSystem* p) { particles_.remove(p); }

    const std::vector<Renderer*>& renderers() const { return renderers_.items(); }
    const std::vector<Light*>& lights() const { return lights_.items(); }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_.items(); }
    // In drawing order (increasing depth).
    std::vector<Camera*> cameras() const;
    // The first enabled directional light.
    Light* sun() const;

private:
    Registry<Renderer> renderers_;
    Registry<Camera> cameras_;
    Registry<Light> lights_;
    Registry<ParticleSystem> particles_;
};

}  // namespace hm

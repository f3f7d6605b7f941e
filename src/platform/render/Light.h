#pragma once
// Lights: the directional sun (with shadows) and a few unshadowed point lights.
#include "platform/base/Color.h"
#include "platform/scene/Component.h"

namespace hm {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
    HM_COMPONENT(Light, Behaviour)
public:
    LightType type = LightType::Directional;
    Color color = Color(1.0f, 0.96f, 0.88f, 1.0f);
    float intensity = 1.0f;
    float range = 10.0f;  // point lights
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;
    float shadowBias = 0.05f;  // metres along the light
    float shadowNormalBias = 1.0f;  // shadow-map texels along the surface normal

    // Where a directional light shines (its forward axis).
    Vec3 direction() const { return transform().forward(); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hm

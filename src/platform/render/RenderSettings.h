#pragma once
// The look of a scene's world: ambient light, fog and the sky gradient. One per scene
// (RenderSettings::Of(scene)); a new scene starts from these defaults.
#include "platform/base/Color.h"
#include "platform/scene/Scene.h"

namespace hm {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public SceneSystem {
public:
    explicit RenderSettings(Scene&) {}
    static RenderSettings& Of(Scene& scene) { return scene.system<RenderSettings>(); }

    // Hemisphere ambient: from the sky above, the equator at the sides, the ground below.
    Color ambientSkyColor = Color(0.62f, 0.72f, 0.86f);
    Color ambientEquatorColor = Color(0.55f, 0.58f, 0.58f);
    Color ambientGroundColor = Color(0.36f, 0.33f, 0.27f);
    float ambientIntensity = 0.55f;

    bool fog = true;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor = Color(0.72f, 0.84f, 0.95f);
    float fogDensity = 0.006f;
    float fogStartDistance = 40.0f;
    float fogEndDistance = 400.0f;

    // The sky drawn by cameras that clear to the sky.
    Color skyTopColor = Color(0.22f, 0.48f, 0.88f);
    Color skyHorizonColor = Color(0.72f, 0.84f, 0.95f);
    Color skyGroundColor = Color(0.46f, 0.50f, 0.45f);
    float sunSize = 0.035f;  // radians of the disc
    float sunGlow = 0.35f;

    // Shadows reach this far from the camera (the quality level may shorten it).
    float shadowDistance = 90.0f;
};

}  // namespace hm

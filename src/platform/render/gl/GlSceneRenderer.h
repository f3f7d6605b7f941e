#pragma once
// Draws the 3D world of a scene: for each camera the sun's shadow map, the sky, the opaque
// batches (instanced), the transparent ones back to front and the particles; then scales and
// grades the view into the frame. A frame's data (instances, particles, new meshes and
// textures) is all sent before its first draw: a threaded driver then never has to stop and
// run queued draws on our thread to take an upload.
#include <epoxy/gl.h>
#include <memory>
#include <vector>

#include "platform/render/RenderQueue.h"
#include "platform/render/RenderStats.h"
#include "platform/base/Texture.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaders.h"

namespace hm {
class Scene;
class Camera;
class RenderWorld;
class RenderSettings;
class Light;
}  // namespace hm

namespace hm::gl {

class GlResources;
class GlTargets;

// The distance past which the scene's fog leaves almost nothing of an object (infinite with no
// fog): the view draws nothing beyond it.
float FogReach(const RenderSettings& s);

class GlSceneRenderer {
public:
    GlSceneRenderer();
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    // Compiles the programs in `dialect`; false when one fails.
    bool Init(ShaderDialect dialect = ShaderDialect::Glsl330Core);
    // Renders into the targets' view, then the graded view into the frame.
    void Render(Scene* scene, GlTargets& targets, GlResources& res, RenderStats& stats);

private:
    struct FrameParams;
    struct CameraWork;
    // Culls, sends the camera's data and makes sure its meshes and textures are on the GPU.
    void prepareCamera(CameraWork& w, Camera& cam, RenderWorld& world, RenderSettings& settings, GlTargets& targets,
                       GlResources& res, RenderStats& stats);
    void drawCamera(CameraWork& w, GlTargets& targets, GlResources& res, RenderStats& stats);
    void prepareShadow(CameraWork& w, Camera& cam, RenderWorld& world, RenderSettings& settings, Light& sun,
                       GlTargets& targets);
    void prepareParticles(CameraWork& w, RenderWorld& world, Camera& cam);
    void drawShadowMap(const CameraWork& w, GlTargets& targets, GlResources& res, RenderStats& stats);
    void drawQueue(const std::vector<DrawBatch>& batches, GLuint instances, FrameParams& fp, GlResources& res,
                   RenderStats& stats);
    void drawParticles(const CameraWork& w, GlResources& res, RenderStats& stats);
    void drawSky(const FrameParams& fp);
    void setFrameUniforms(GlProgram& p, const FrameParams& fp);
    GlProgram& programFor(bool unlit, bool skinned);

    GlProgram lit_, litSkinned_, unlit_, unlitSkinned_, shadow_, shadowSkinned_, sky_, particle_, post_;
    GLuint emptyVao_ = 0;
    GLuint particleVao_ = 0, particleQuad_ = 0;
    std::vector<std::unique_ptr<CameraWork>> work_;  // one per camera drawn, kept between frames
    TexturePtr dot_;
    std::vector<Mat4> bones_;
    // The last shadow map drawn: kept for a few frames where the quality says so.
    struct ShadowKept {
        const Camera* camera = nullptr;
        int size = 0;
        std::uint64_t revision = 0;
        int age = 0;
        Vec3 center{0.0f};
        Mat4 matrix{1.0f};
        float depthBias = 0.0f, normalBias = 0.0f;
    } shadowKept_;
};

}  // namespace hm::gl

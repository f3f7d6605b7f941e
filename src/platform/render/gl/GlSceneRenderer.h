#pragma once
// Draws the 3D world of a scene: for each camera the sun's shadow map, the sky, the opaque
// batches (instanced), the transparent ones back to front and the particles; then, as the first
// draw of the window's pass, scales and grades the view into the window. A frame's data (instances, particles, new meshes and
// textures) is all sent before its first draw: a threaded driver then never has to stop and
// run queued draws on our thread to take an upload.
#include "platform/render/gl/Gl.h"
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

// Tells the driver the bound framebuffer's `attachment` need not be kept (a tiled GPU then
// neither loads nor stores it).
void InvalidateAttachment(GLenum attachment);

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
    // Renders into the targets' view (its shadow maps first).
    void Render(Scene* scene, GlTargets& targets, GlResources& res, RenderStats& stats);
    // Fills the bound window: the graded view scaled to it, or the plain background when no
    // camera drew. Every pixel is written, so the window needs no clear.
    void DrawToWindow(const GlTargets& targets, RenderStats& stats);
    // Milliseconds one full-window textured pass takes on this GL (the least of a few, each
    // waited for), for the first start's quality.
    double MeasureWindowPass(int width, int height, GlResources& res);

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
    void splitShadowParts(const RenderQueue& q, int parts);
    void drawQueue(const std::vector<DrawBatch>& batches, GLuint instances, FrameParams& fp, GlResources& res,
                   RenderStats& stats);
    void drawParticles(const CameraWork& w, GlResources& res, RenderStats& stats);
    void drawSky(const FrameParams& fp);
    void setFrameUniforms(GlProgram& p, const FrameParams& fp);
    GlProgram& programFor(bool unlit, bool skinned);

    GlProgram lit_, litSkinned_, unlit_, unlitSkinned_, shadow_, shadowSkinned_, sky_, particle_, post_, postFxaa_;
    GLuint emptyVao_ = 0;
    GLuint particleVao_ = 0, particleQuad_ = 0;
    std::vector<std::unique_ptr<CameraWork>> work_;  // one per camera drawn, kept between frames
    TexturePtr dot_;
    std::vector<Mat4> bones_;
    bool drewView_ = false;  // a camera drew into the view this frame
    // The sun's shadow maps. The view samples the front map; where the quality spreads the
    // work, the other map is drawn a part a frame (its casters cut into parts of about equal
    // triangles) and becomes the front once whole, so no frame carries a whole redraw.
    struct ShadowMap {
        Vec3 center{0.0f};
        Mat4 matrix{1.0f};
        float depthBias = 0.0f, normalBias = 0.0f;
    };
    struct ShadowState {
        const Camera* camera = nullptr;
        int size = 0;
        std::uint64_t revision = 0;
        int front = 0;
        bool frontValid = false;
        ShadowMap shown, building;
        int part = 0, parts = 0;            // the next part to draw of `building`; 0 parts: none under way
        std::vector<size_t> partEnds;       // batch index where each part ends
    } shadowMaps_;
    // The batches the shadow pass draws this frame, [first, last) of the shadow queue, and
    // whether the map is cleared first.
    size_t shadowFirst_ = 0, shadowLast_ = 0;
    bool shadowClear_ = false;
    int shadowTarget_ = 0;
};

}  // namespace hm::gl

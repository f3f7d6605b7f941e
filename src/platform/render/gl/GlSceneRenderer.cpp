/*
 * Draws a scene through its active cameras into an offscreen view and then copies that view to the
 * window. Render first prepares every camera, which covers shadow casters, culling, instance
 * buffers, particles and uploads, and only then issues the draws, so buffers are filled before the
 * passes begin. Each camera keeps a CameraWork that lives across frames with its queues and
 * buffers. The shadow map is double-buffered and may be built over several frames while the
 * finished one is sampled. Init must succeed before anything is drawn, and Render must run before
 * DrawToWindow, which relies on whether a view was drawn.
 */
#include "platform/render/gl/GlSceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlTargets.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace hm::gl {

// Distance at which the fog counts as opaque, or infinity when there is no fog or its settings
// never close the view. prepareCamera uses it to pull in the far plane.
float FogReach(const RenderSettings& s) {
    // Where 2 % of an object's own colour is left: past it the fog colour alone shows.
    constexpr float kLeft = 0.02f;
    if (!s.fog) return INFINITY;
    switch (s.fogMode) {
        case FogMode::Linear:
            return s.fogEndDistance > 0.0f ? s.fogEndDistance : INFINITY;
        case FogMode::Exponential:
            // Solves exp(-density * distance) = 0.02. As -ln 0.02 is about 3.91, a density of 0.01
            // gives a reach of about 391.
            return s.fogDensity > 0.0f ? -std::log(kLeft) / s.fogDensity : INFINITY;
        case FogMode::ExponentialSquared:
            // The exponent is squared here, hence the root: a density of 0.01 gives about 1.98 /
            // 0.01 = 198.
            return s.fogDensity > 0.0f ? std::sqrt(-std::log(kLeft)) / s.fogDensity : INFINITY;
    }
    return INFINITY;
}

// The values one camera's passes share. prepareCamera resets and fills them, and the draws copy
// them into each program they switch to.
struct GlSceneRenderer::FrameParams {
    Mat4 viewProj{1.0f};
    Mat4 shadowMatrix{1.0f};
    Vec3 cameraPos{0.0f};
    Vec3 toSun{0, 1, 0};
    Vec3 sunColor{0.0f};
    // 0 is no shadows, 1 hard, 2 soft.
    int shadowMode = 0;
    float shadowStrength = 0.0f;
    float shadowTexel = 0.0f;
    float shadowFadeStart = 0.0f, shadowFadeEnd = 1.0f;
    float shadowDepthBias = 0.0f;
    float normalBias = 0.0f;
    GLuint shadowTex = 0;
    const RenderSettings* settings = nullptr;
    Vec3 grade{1.0f, 1.0f, 0.0f};  // the programs' uGrade: 1 / the view's size, the vignette
    int pointCount = 0;
    // Position in xyz and range in w. Only the first pointCount entries are meaningful.
    Vec4 pointPos[4];
    Vec4 pointColor[4];
};

// What one camera draws this frame, worked out and sent before any draw.
struct GlSceneRenderer::CameraWork {
    Camera* camera = nullptr;
    FrameParams fp;
    // shadowQueue must stay untouched while a map is built in parts: later frames draw the
    // remaining batches from it and from the instance buffer sent with it.
    RenderQueue queue, shadowQueue;
    bool drawShadow = false;  // the shadow map is drawn again this frame
    Mat4 lightViewProj{1.0f};
    struct Particles {
        const ParticleSystem* system;
        size_t first, count;  // instances in `particleData`
    };
    std::vector<Particles> particles;
    std::vector<float> particleData;
    GLuint instances = 0, shadowInstances = 0, particleInstances = 0;

    // Needs a current context. The buffer names last as long as the object, and their contents are
    // replaced as frames are prepared.
    CameraWork() {
        glGenBuffers(1, &instances);
        glGenBuffers(1, &shadowInstances);
        glGenBuffers(1, &particleInstances);
    }
    ~CameraWork() {
        const GLuint b[3] = {instances, shadowInstances, particleInstances};
        if (ContextAlive()) glDeleteBuffers(3, b);
    }
    // A copy would delete the same three buffers a second time.
    CameraWork(const CameraWork&) = delete;
    CameraWork& operator=(const CameraWork&) = delete;
};

namespace {

// Nine floats per particle: position, size, four colour channels, rotation. prepareParticles
// writes them in this order and pointParticleAttributes reads them back, so the two must change
// together.
constexpr GLsizei kParticleStride = 9 * sizeof(float);
constexpr float kVignette = 0.35f;  // how much the view darkens toward its corners

// The particle vertex array's per-particle attributes, `first` particles into `buffer`.
void pointParticleAttributes(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // For first = 10 the base is 360 bytes, so the three attributes start at 360, 376 and 392.
    const size_t base = first * kParticleStride;
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, kParticleStride, reinterpret_cast<const void*>(base));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kParticleStride, reinterpret_cast<const void*>(base + 4 * sizeof(float)));
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, kParticleStride, reinterpret_cast<const void*>(base + 8 * sizeof(float)));
}

}  // namespace

// Tells the driver that the attachment's contents in the bound framebuffer are no longer wanted;
// they are undefined afterwards.
void InvalidateAttachment(GLenum attachment) {
    // GL 4.3 and GLES 3.0 have it; without it only bandwidth is lost.
#ifdef HM_GLES_ONLY
    static const bool has = true;
#else
    // epoxy reports a version as ten times the major number plus the minor, so 43 is 4.3. The
    // static asks once, on the first call, which needs a current context.
    static const bool has = !epoxy_is_desktop_gl() || epoxy_gl_version() >= 43 ||
                            epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
#endif
    if (has) glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &attachment);
}

namespace {

// Sends a queue's instances; never empty storage, as vertex arrays keep pointing into it.
void sendInstances(GLuint buffer, const RenderQueue& q) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t bytes = q.instances.size() * sizeof(InstanceData);
    // An empty queue still gets 64 bytes of unset storage. No batch refers to them.
    if (bytes) StreamBufferData(GL_ARRAY_BUFFER, bytes, q.instances.data());
    else StreamBufferData(GL_ARRAY_BUFFER, 64, nullptr);
}

}  // namespace

GlSceneRenderer::GlSceneRenderer() = default;

GlSceneRenderer::~GlSceneRenderer() {
    // Comes before the context check because each CameraWork makes that check itself, and the
    // programs do the same in their own destructors.
    work_.clear();
    if (!ContextAlive()) return;
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleQuad_) glDeleteBuffers(1, &particleQuad_);
}

// Builds each program variant from shared sources by putting defines in front. It is all or
// nothing: one failed program returns false before any vertex array is made, which is why the
// destructor tests the names for 0.
bool GlSceneRenderer::Init(ShaderDialect d) {
    lit_ = GlProgram(BuildProgram("lit", LitVertexSource(), LitFragmentSource(), "", d));
    litSkinned_ = GlProgram(BuildProgram("lit skinned", LitVertexSource(), LitFragmentSource(), "#define SKINNED\n", d));
    unlit_ = GlProgram(BuildProgram("unlit", LitVertexSource(), LitFragmentSource(), "#define UNLIT\n", d));
    unlitSkinned_ = GlProgram(
        BuildProgram("unlit skinned", LitVertexSource(), LitFragmentSource(), "#define UNLIT\n#define SKINNED\n", d));
    shadow_ = GlProgram(BuildProgram("shadow", ShadowVertexSource(), ShadowFragmentSource(), "", d));
    shadowSkinned_ =
        GlProgram(BuildProgram("shadow skinned", ShadowVertexSource(), ShadowFragmentSource(), "#define SKINNED\n", d));
    sky_ = GlProgram(BuildProgram("sky", SkyVertexSource(), SkyFragmentSource(), "", d));
    particle_ = GlProgram(BuildProgram("particle", ParticleVertexSource(), ParticleFragmentSource(), "", d));
    post_ = GlProgram(BuildProgram("post", PostVertexSource(), PostFragmentSource(), "", d));
    postFxaa_ = GlProgram(BuildProgram("post fxaa", PostVertexSource(), PostFragmentSource(), "#define FXAA\n", d));
    if (!lit_ || !litSkinned_ || !unlit_ || !unlitSkinned_ || !shadow_ || !shadowSkinned_ || !sky_ || !particle_ || !post_ ||
        !postFxaa_)
        return false;

    // Core profile GL refuses to draw without a bound vertex array, even when the shader reads no
    // attributes. The sky and window passes bind this one.
    glGenVertexArrays(1, &emptyVao_);

    // Particles: one unit quad, instanced per particle.
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    // Bottom left, bottom right, top left, top right: the order a four-vertex triangle strip needs
    // to form a quad.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The per-particle attributes point into a camera's particle buffer at each draw.
    for (GLuint a : {6u, 7u, 8u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    // The fallback sprite for systems without a texture, white with alpha falling from the centre.
    // Halfway to the edge d is 0.5 and alpha about 0.33. The min holds d at 1 in the corners,
    // where 1 - d would otherwise turn negative and pow return NaN.
    dot_ = Texture2D::Generate(64, 64, [](float u, float v) {
        const float d = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
        const float a = std::pow(1.0f - d, 1.6f);
        return Color(1, 1, 1, a);
    }, "particle dot");
    dot_->wrapMode = WrapMode::Clamp;
    return true;
}

GlProgram& GlSceneRenderer::programFor(bool unlit, bool skinned) {
    if (unlit) return skinned ? unlitSkinned_ : unlit_;
    return skinned ? litSkinned_ : lit_;
}

// Sends everything that stays the same for a whole pass. Uniforms belong to a program, so this is
// repeated whenever a queue switches to another one.
void GlSceneRenderer::setFrameUniforms(GlProgram& p, const FrameParams& fp) {
    const RenderSettings& s = *fp.settings;
    p.use();
    p.set("uViewProj", fp.viewProj);
    p.set("uShadowMatrix", fp.shadowMatrix);
    p.set("uNormalBias", fp.normalBias);
    p.set("uCameraPos", fp.cameraPos);
    p.set("uToSun", fp.toSun);
    p.set("uSunColor", fp.sunColor);
    const float amb = s.ambientIntensity;
    p.set("uAmbientSky", s.ambientSkyColor.rgb() * amb);
    p.set("uAmbientEquator", s.ambientEquatorColor.rgb() * amb);
    p.set("uAmbientGround", s.ambientGroundColor.rgb() * amb);
    p.set("uShadowStrength", fp.shadowStrength);
    p.set("uShadowTexel", fp.shadowTexel);
    p.set("uShadowFadeStart", fp.shadowFadeStart);
    p.set("uShadowFadeEnd", fp.shadowFadeEnd);
    p.set("uShadowDepthBias", fp.shadowDepthBias);
    p.set("uFogColor", s.fogColor);
    // The mode travels as a float in the first component: 0 off, 1 linear, 2 exponential, 3
    // exponential squared. drawParticles encodes it the same way.
    const float mode = !s.fog ? 0.0f : s.fogMode == FogMode::Linear ? 1.0f : s.fogMode == FogMode::Exponential ? 2.0f : 3.0f;
    p.set("uFog", Vec4(mode, s.fogDensity, s.fogStartDistance, s.fogEndDistance));
    p.set("uGrade", fp.grade);
    p.set("uPointCount", fp.pointCount);
    if (fp.pointCount > 0) {
        // Sends only the filled part of the array, whose Vec4 entries lie next to each other in
        // memory.
        glUniform4fv(p.loc("uPointPos"), fp.pointCount, &fp.pointPos[0].x);
        glUniform4fv(p.loc("uPointColor"), fp.pointCount, &fp.pointColor[0].x);
    }
    p.set("uMainTex", 0);
    p.set("uEmissionMap", 1);
    p.set("uShadowMap", 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, fp.shadowTex);
    // Unit 0 is left active because later code binds the main texture without choosing a unit, and
    // an upload binds to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
}

// Draws the batches in the order given, one instanced call each, and leaves blending off, depth
// writes on and culling on for the next pass.
void GlSceneRenderer::drawQueue(const std::vector<DrawBatch>& batches, GLuint instances, FrameParams& fp,
                                GlResources& res, RenderStats& stats) {
    GlProgram* current = nullptr;
    for (const DrawBatch& b : batches) {
        const Material& m = *b.material;
        GlProgram& p = programFor(m.shader == ShaderKind::Unlit, b.skinned != nullptr);
        // The frame's uniforms are sent only when the program changes, so neighbouring batches
        // with the same program cost just their material.
        if (&p != current) {
            setFrameUniforms(p, fp);
            current = &p;
        }
        // Asked for before the vertex array is bound below, since an upload ends by unbinding it.
        // Null means the mesh was refused for a bad index.
        const GpuMesh* g = res.mesh(*b.mesh, instances);
        if (!g) continue;
        switch (m.renderMode) {
            case RenderMode::Opaque:
            case RenderMode::Cutout:
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                break;
            case RenderMode::Transparent:
                glEnable(GL_BLEND);
                // Alpha has factors of its own so that coverage adds up properly: a 0.5 surface
                // over alpha 0 leaves 0.5, where the colour factors would leave 0.25.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Blended surfaces are still tested against depth but do not write it, so they
                // cannot hide what is drawn behind them later.
                glDepthMask(GL_FALSE);
                break;
            case RenderMode::Additive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                glDepthMask(GL_FALSE);
                break;
        }
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        p.set("uColor", m.color());
        p.set("uMainTexST", Vec4(m.mainTextureScale, m.mainTextureOffset));
        p.set("uGloss", std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f));
        // A material without the property gets full fog, and a negative value counts as none.
        p.set("uFogScale", m.HasProperty("_FogScale") ? std::max(m.GetFloat("_FogScale"), 0.0f) : 1.0f);
        // No alpha lies below -1, so the one program serves materials that are not cut out as
        // well.
        p.set("uCutoff", m.renderMode == RenderMode::Cutout ? m.GetFloat("_Cutoff") : -1.0f);
        p.set("uEmission", m.GetColor("_EmissionColor").rgb());
        p.set("uShadowMode", b.receiveShadows ? fp.shadowMode : 0);
        // The emission map goes first so that unit 0 is active again at the end. A missing map
        // yields the white texture.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, res.texture(m.GetTexture("_EmissionMap").get()));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, res.texture(m.mainTexture().get()));
        if (b.skinned) {
            // bones_ is scratch storage refilled for each skinned batch, so its contents do not
            // outlast this draw.
            b.skinned->BoneMatrices(bones_);
            glUniformMatrix4fv(p.loc("uBones"), static_cast<GLsizei>(bones_.size()), GL_FALSE, &bones_[0][0][0]);
        }
        glBindVertexArray(g->vao);
        // All batches share one instance buffer. Moving the attribute pointers to the batch's
        // first instance stands in for a base instance parameter, which GL 3.3 and GLES 3.0 lack.
        PointInstanceAttributes(instances, b.firstInstance * sizeof(InstanceData));
        const SubMesh sm = b.mesh->subMesh(b.subMesh);
        // The start is given in bytes and indices are four bytes wide, so indexStart 300 becomes
        // offset 1200.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<size_t>(sm.indexStart) * 4),
                                static_cast<GLsizei>(b.instanceCount));
        ++stats.drawCalls;
        ++stats.sceneDrawCalls;
        stats.instances += b.instanceCount;
        stats.triangles += static_cast<std::int64_t>(sm.indexCount / 3) * b.instanceCount;
    }
    glBindVertexArray(0);
    // Besides the next draws, glClear depends on this: with depth writes off it would leave the
    // depth buffer as it was.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Decides which slice of which shadow map this frame draws, and which finished map the view
// samples. It draws nothing itself; drawShadowMap does that later from the fields set here. An
// early return leaves shadowMode and shadowTex at 0, which means a view without shadows.
void GlSceneRenderer::prepareShadow(CameraWork& w, Camera& cam, RenderWorld& world, RenderSettings& settings, Light& sun,
                                    GlTargets& targets) {
    const QualityLevel& q = QualitySettings::current();
    if (q.shadowMapSize <= 0 || sun.shadows == LightShadows::None || !targets.shadowFbo(0)) return;
    // The shortest of the scene's, the quality level's and the camera's limits. If it does not
    // pass the near plane, there is no volume to project.
    const float dist = std::min({settings.shadowDistance, q.shadowDistance, cam.farClipPlane});
    if (dist <= cam.nearClipPlane) return;
    FrameParams& fp = w.fp;

    // A sphere around the part of the view that gets shadows; a sphere's box does not change
    // size as the camera turns, so the shadows do not swim.
    Vec3 corners[8];
    {
        const Mat4 view = cam.worldToCameraMatrix();
        Mat4 proj;
        if (cam.orthographic) {
            const float h = cam.orthographicSize, w = h * cam.aspect();
            proj = glm::orthoLH_NO(-w, w, -h, h, cam.nearClipPlane, dist);
        } else {
            proj = glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), cam.aspect(), cam.nearClipPlane, dist);
        }
        // Takes the corners of the clip-space cube back into the world, using a projection that
        // ends at the shadow distance instead of the camera's far plane.
        const Mat4 inv = glm::inverse(proj * view);
        int i = 0;
        for (float z : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                for (float x : {-1.0f, 1.0f}) {
                    Vec4 p = inv * Vec4(x, y, z, 1.0f);
                    // A perspective inverse returns homogeneous points; without the division by w
                    // the corners would be wrong.
                    corners[i++] = Vec3(p) / p.w;
                }
    }
    Vec3 center(0.0f);
    for (auto& c : corners) center += c;
    center /= 8.0f;
    float radius = 0.0f;
    for (auto& c : corners) radius = std::max(radius, glm::length(c - center));
    // Rounded up so that tiny floating-point differences between frames do not change the size of
    // the map's area: 43.2 becomes 44.
    radius = std::ceil(radius);

    const Vec3 toSun = -glm::normalize(sun.direction());
    // With the sun within about eight degrees of vertical, the usual up vector is almost parallel
    // to the view direction and lookAt breaks down, so another axis takes over.
    const Vec3 up = std::fabs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Casters up to 40 m toward the sun still throw shadows into the view (30 m high under this
    // game's sun); further back only adds draws.
    const float back = radius + 40.0f;
    const int size = targets.shadowSize();
    // World size of one map texel: a radius of 50 on a 2048 map gives 100 / 2048, about 0.049.
    const float texel = 2.0f * radius / static_cast<float>(size);
    Mat4 lightView = glm::lookAtLH(center + toSun * back, center, up);
    // Snap the centre to whole texels.
    Vec4 lc = lightView * Vec4(center, 1.0f);
    const Vec2 snapped = glm::floor(Vec2(lc) / texel) * texel;
    lightView = glm::translate(Mat4(1.0f), Vec3(snapped - Vec2(lc), 0.0f)) * lightView;
    // From the light's eye to the far side of the sphere. A radius of 50 gives back = 90 and a
    // range of 140.
    const float depthRange = back + radius;
    const Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depthRange);
    Mat4 lightViewProj = lightProj * lightView;
    // The depth bias is a world distance, divided by the range because orthographic depth is
    // linear over it: 0.07 over 140 becomes 0.0005. The normal bias is given in texels and turned
    // into world units.
    float depthBias = sun.shadowBias / depthRange, normalBias = sun.shadowNormalBias * texel;

    // The map in use stays while the next is drawn in parts (where the quality spreads the work);
    // a new camera, map size or quality, or a view that jumped far from the map, draws it whole.
    ShadowState& st = shadowMaps_;
    const int parts = std::max(1, q.shadowEvery);
    const bool fresh = st.camera != &cam || st.size != size || st.revision != QualitySettings::revision();
    const bool jumped = st.frontValid && glm::length(center - st.shown.center) > radius * 0.5f;
    const bool whole = fresh || !st.frontValid || parts == 1 || jumped;
    // Zero parts means no build is under way, so the block below starts a new one.
    if (whole) st.parts = 0;  // a build under way is dropped
    if (st.parts == 0) {
        // A new map from this frame's view: its casters, sent once for all its parts.
        st.camera = &cam;
        st.size = size;
        st.revision = QualitySettings::revision();
        // The matrix and biases are stored with the map being built, because the camera may have
        // moved by the time the last part is drawn.
        st.building = {center, lightViewProj, depthBias, normalBias};
        // A caster under three texels of the map throws no shadow worth a draw.
        const float casterTexel = 2.0f / (static_cast<float>(size) * lightViewProj[0][0]);
        BuildRenderQueue(world, Frustum::FromMatrix(lightViewProj), center, QueuePass::ShadowCasters, w.shadowQueue,
                         3.0f * casterTexel);
        // Later parts of this map draw from the same buffer, so it is not sent again until the
        // next map starts.
        sendInstances(w.shadowInstances, w.shadowQueue);
        splitShadowParts(w.shadowQueue, whole ? 1 : parts);
        st.part = 0;
    }
    const size_t n = w.shadowQueue.opaque.size();
    // This frame draws the batches from shadowFirst_ up to, but not including, shadowLast_. A part
    // begins where the one before it ended, and the min keeps both within the queue.
    shadowFirst_ = st.part == 0 ? 0 : std::min(st.partEnds[static_cast<size_t>(st.part - 1)], n);
    shadowLast_ = std::min(st.partEnds[static_cast<size_t>(st.part)], n);
    // Only the first part clears; clearing again would erase the casters drawn in earlier frames.
    shadowClear_ = st.part == 0;
    // The two maps are numbered 0 and 1, so this is the one not being sampled.
    shadowTarget_ = 1 - st.front;
    w.drawShadow = true;
    w.lightViewProj = st.building.matrix;
    // The last part makes the new map the front one. Its draws are still to come at this point,
    // which works because drawCamera runs the shadow pass before the view.
    if (++st.part == st.parts) {
        st.front = shadowTarget_;
        st.frontValid = true;
        st.shown = st.building;
        st.parts = 0;
    }
    // Receivers must use the matrix and biases of the map they sample, not those of the one being
    // built. A whole build is forced until a front map exists, so shown has been filled by now.
    lightViewProj = st.shown.matrix;
    depthBias = st.shown.depthBias;
    normalBias = st.shown.normalBias;

    fp.shadowMatrix = lightViewProj;
    fp.shadowMode = (sun.shadows == LightShadows::Soft && q.softShadows) ? 2 : 1;
    fp.shadowStrength = std::clamp(sun.shadowStrength, 0.0f, 1.0f);
    fp.shadowTexel = 1.0f / static_cast<float>(size);
    fp.shadowFadeEnd = dist;
    // Shadows fade over the last fifth of the distance: with 100, from 80 to 100.
    fp.shadowFadeStart = dist * 0.8f;
    fp.shadowDepthBias = depthBias;
    fp.normalBias = normalBias;
    // Drawn before the view samples it, so a map finished this frame is used this frame.
    fp.shadowTex = targets.shadowTexture(st.front);
}

// Cuts the caster queue into runs of batches with roughly equal triangle counts, so that each
// frame of a build costs about the same. Batches are never split.
void GlSceneRenderer::splitShadowParts(const RenderQueue& q, int parts) {
    ShadowState& st = shadowMaps_;
    st.parts = parts;
    // Every end starts at the queue's size, so parts that the loop does not close, the last one
    // among them, run to the end and no batch is left out.
    st.partEnds.assign(static_cast<size_t>(parts), q.opaque.size());
    std::int64_t total = 0;
    for (const DrawBatch& b : q.opaque) total += static_cast<std::int64_t>(b.mesh->subMesh(b.subMesh).indexCount) * b.instanceCount;
    // Each part ends once it holds its share of the triangles.
    std::int64_t sum = 0;
    int part = 0;
    // Index counts of 300, 300 and 600 in two parts: after the second batch 600 * 2 reaches 1200 *
    // 1, so part 0 ends at 2 and part 1 takes the third. One huge batch can close several parts at
    // once, leaving the later ones empty. Multiplying across avoids rounding from a division.
    for (size_t i = 0; i < q.opaque.size() && part < parts - 1; ++i) {
        const DrawBatch& b = q.opaque[i];
        sum += static_cast<std::int64_t>(b.mesh->subMesh(b.subMesh).indexCount) * b.instanceCount;
        while (part < parts - 1 && sum * parts >= total * (part + 1)) st.partEnds[static_cast<size_t>(part++)] = i + 1;
    }
}

// Draws the slice chosen by prepareShadow into the map that is being built. It changes the
// framebuffer and viewport, so the caller has to set its own afterwards.
void GlSceneRenderer::drawShadowMap(const CameraWork& w, GlTargets& targets, GlResources& res, RenderStats& stats) {
    const int size = targets.shadowSize();
    const Mat4& lightViewProj = w.lightViewProj;
    glBindFramebuffer(GL_FRAMEBUFFER, targets.shadowFbo(shadowTarget_));
    glViewport(0, 0, size, size);
    // Scissor and depth mask both limit glClear, so they are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (shadowClear_) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more on steep slopes, so that lit surfaces do not
    // shadow themselves.
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);  // thin parts (leaves, panels) must cast from both sides
    // One program and light matrix for the pass (the skinned one only where a batch needs it).
    GlProgram* current = nullptr;
    GLuint boundTex = 0;
    for (size_t i = shadowFirst_; i < shadowLast_; ++i) {
        const DrawBatch& b = w.shadowQueue.opaque[i];
        GlProgram& p = b.skinned ? shadowSkinned_ : shadow_;
        if (&p != current) {
            p.use();
            p.set("uLightViewProj", lightViewProj);
            p.set("uMainTex", 0);
            current = &p;
        }
        p.set("uMainTexST", Vec4(b.material->mainTextureScale, b.material->mainTextureOffset));
        p.set("uCutoff", b.material->renderMode == RenderMode::Cutout ? b.material->GetFloat("_Cutoff") : -1.0f);
        // Casters that follow each other with the same texture skip the bind. Unit 0 is expected
        // to be active here.
        if (const GLuint tex = res.texture(b.material->mainTexture().get()); tex != boundTex) {
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTex = tex;
        }
        if (b.skinned) {
            b.skinned->BoneMatrices(bones_);
            glUniformMatrix4fv(p.loc("uBones"), static_cast<GLsizei>(bones_.size()), GL_FALSE, &bones_[0][0][0]);
        }
        const GpuMesh* g = res.mesh(*b.mesh, w.shadowInstances);
        if (!g) continue;
        glBindVertexArray(g->vao);
        PointInstanceAttributes(w.shadowInstances, b.firstInstance * sizeof(InstanceData));
        const SubMesh sm = b.mesh->subMesh(b.subMesh);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<size_t>(sm.indexStart) * 4),
                                static_cast<GLsizei>(b.instanceCount));
        ++stats.drawCalls;
        ++stats.shadowDrawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

// Fills the background with a single triangle that needs no vertex data; the inverse matrix lets
// the shader turn screen positions back into view directions.
void GlSceneRenderer::drawSky(const FrameParams& fp) {
    const RenderSettings& s = *fp.settings;
    sky_.use();
    sky_.set("uInvViewProj", glm::inverse(fp.viewProj));
    sky_.set("uCameraPos", fp.cameraPos);
    sky_.set("uTop", s.skyTopColor.rgb());
    sky_.set("uHorizon", s.skyHorizonColor.rgb());
    sky_.set("uGround", s.skyGroundColor.rgb());
    sky_.set("uToSun", fp.toSun);
    sky_.set("uSunColor", fp.sunColor);
    sky_.set("uSunSize", s.sunSize);
    sky_.set("uSunGlow", s.sunGlow);
    sky_.set("uGrade", fp.grade);
    // Drawn after the opaque world at the far plane, so it shades only the pixels left empty.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared value of 1, so the test must accept equality or nothing
    // would show.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Culls and sorts the particle systems and packs the survivors into one buffer, with a record of
// which range belongs to which system.
void GlSceneRenderer::prepareParticles(CameraWork& w, RenderWorld& world, Camera& cam) {
    w.particles.clear();
    w.particleData.clear();
    const FrameParams& fp = w.fp;
    const Frustum frustum = Frustum::FromMatrix(fp.viewProj);
    const Vec3 fwd = cam.transform().forward();
    // Far systems first.
    std::vector<std::pair<float, ParticleSystem*>> order;
    // Depth is measured along the view direction, not as straight distance, and is negative behind
    // the camera.
    for (ParticleSystem* ps : world.particleSystems())
        if (ps->particleCount() > 0)
            order.emplace_back(glm::dot(ps->transform().position() - fp.cameraPos, fwd), ps);
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    struct P {
        float depth;
        size_t i;
    };
    std::vector<P> sorted;
    for (auto& [d, ps] : order) {
        const auto& list = ps->particles();
        sorted.clear();
        Bounds box;
        for (size_t i = 0; i < list.size(); ++i) {
            const Vec3 wp = ps->WorldPosition(list[i]);
            box.Encapsulate(wp);
            sorted.push_back({glm::dot(wp - fp.cameraPos, fwd), i});
        }
        // The box encloses particle centres only; the margin leaves room for the size of their
        // quads.
        box.min -= Vec3(2.0f);
        box.max += Vec3(2.0f);
        if (!frustum.Intersects(box)) continue;
        // Alpha blending depends on order, so these particles go from far to near. Additive ones
        // sum to the same result in any order and skip the sort.
        if (ps->blend == ParticleBlend::Alpha)
            std::sort(sorted.begin(), sorted.end(), [](const P& a, const P& b) { return a.depth > b.depth; });
        // Recorded before the particles are appended, so the current length marks the start: after
        // a system of 100 particles, 900 floats / 9 gives first = 100.
        w.particles.push_back({ps, w.particleData.size() / 9, sorted.size()});
        for (const P& p : sorted) {
            const auto& pt = list[p.i];
            const Vec3 wp = ps->WorldPosition(pt);
            const Color c = ps->ColorAt(pt);
            w.particleData.insert(w.particleData.end(), {wp.x, wp.y, wp.z, ps->SizeAt(pt), c.r, c.g, c.b, c.a,
                                                         glm::radians(pt.rotation)});
        }
    }
    if (w.particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, w.particleInstances);
    StreamBufferData(GL_ARRAY_BUFFER, w.particleData.size() * sizeof(float), w.particleData.data());
}

// Draws one instanced strip per system in the far-to-near order prepared earlier, with the
// camera's right and up vectors turning the quads to face the view.
void GlSceneRenderer::drawParticles(const CameraWork& w, GlResources& res, RenderStats& stats) {
    if (w.particles.empty()) return;
    const FrameParams& fp = w.fp;
    const Camera& cam = *w.camera;
    particle_.use();
    particle_.set("uViewProj", fp.viewProj);
    particle_.set("uCamRight", cam.transform().right());
    particle_.set("uCamUp", cam.transform().up());
    particle_.set("uCameraPos", fp.cameraPos);
    particle_.set("uMainTex", 0);
    particle_.set("uGrade", fp.grade);
    const RenderSettings& s = *fp.settings;
    particle_.set("uFogColor", s.fogColor);
    const float mode = !s.fog ? 0.0f : s.fogMode == FogMode::Linear ? 1.0f : s.fogMode == FogMode::Exponential ? 2.0f : 3.0f;
    particle_.set("uFog", Vec4(mode, s.fogDensity, s.fogStartDistance, s.fogEndDistance));
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    for (const auto& d : w.particles) {
        const ParticleSystem* ps = d.system;
        // Moves the attributes to this system's range, since the instance count alone cannot say
        // where to start.
        pointParticleAttributes(w.particleInstances, d.first);
        if (ps->blend == ParticleBlend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, res.texture(ps->texture ? ps->texture.get() : dot_.get()));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(d.count));
        ++stats.drawCalls;
        ++stats.particleDrawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Works out everything one camera needs and sends it to the GPU. The frame parameters come first,
// because the shadow, culling and particle steps read them.
void GlSceneRenderer::prepareCamera(CameraWork& w, Camera& cam, RenderWorld& world, RenderSettings& settings,
                                    GlTargets& targets, GlResources& res, RenderStats& stats) {
    w.camera = &cam;
    // CameraWork is reused between frames, so last frame's lights and shadow texture have to be
    // wiped.
    w.fp = FrameParams{};
    w.drawShadow = false;
    FrameParams& fp = w.fp;
    fp.settings = &settings;
    fp.grade = Vec3(1.0f / static_cast<float>(targets.sceneWidth()), 1.0f / static_cast<float>(targets.sceneHeight()),
                    kVignette);
    fp.viewProj = cam.viewProjectionMatrix();
    fp.cameraPos = cam.transform().position();
    if (Light* sun = world.sun()) {
        fp.toSun = -glm::normalize(sun->direction());
        fp.sunColor = sun->color.rgb() * sun->intensity;
        prepareShadow(w, cam, world, settings, *sun, targets);
    }
    if (!fp.shadowTex) fp.shadowTex = res.white();  // any texture keeps the sampler valid
    // Up to four point lights, nearest first.
    std::vector<std::pair<float, Light*>> points;
    for (Light* l : world.lights())
        if (l->type == LightType::Point) points.emplace_back(glm::length(l->transform().position() - fp.cameraPos), l);
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [d, l] : points) {
        // Four is the size of the arrays in FrameParams; the sort above makes the lights dropped
        // here the farthest ones.
        if (fp.pointCount == 4) break;
        fp.pointPos[fp.pointCount] = Vec4(l->transform().position(), std::max(l->range, 0.01f));
        fp.pointColor[fp.pointCount] = Vec4(l->color.rgb() * l->intensity, 1.0f);
        ++fp.pointCount;
    }

    // Nothing is drawn past where the fog has all but hidden it (the far plane pulled in).
    Frustum view = Frustum::FromMatrix(fp.viewProj);
    // An infinite reach never passes this test, so without fog the camera's own far plane stays.
    if (const float reach = FogReach(settings); reach < cam.farClipPlane && !cam.orthographic) {
        const Vec3 fwd = cam.transform().forward();
        // The plane's value at a point is reach minus its distance along the view. With a reach of
        // 200, a point 150 ahead gives 50 and stays; one 250 ahead gives -50 and is culled.
        view.planes[5] = Vec4(-fwd, glm::dot(fwd, fp.cameraPos) + reach);
    }
    BuildRenderQueue(world, view, fp.cameraPos, QueuePass::Camera, w.queue);
    // Render cleared these marks before the first camera, so a renderer counts as visible when at
    // least one camera sees it.
    for (Renderer* r : w.queue.visible) r->markVisible(true);
    sendInstances(w.instances, w.queue);
    stats.batches += static_cast<int>(w.queue.opaque.size() + w.queue.transparent.size());
    stats.visibleRenderers += static_cast<int>(w.queue.visible.size());
    prepareParticles(w, world, cam);

    // Meshes and textures new or changed since they were last sent.
    if (w.drawShadow)
        for (size_t i = shadowFirst_; i < shadowLast_; ++i) {
            const DrawBatch& b = w.shadowQueue.opaque[i];
            res.mesh(*b.mesh, w.shadowInstances);
            res.texture(b.material->mainTexture().get());
        }
    for (const auto* batches : {&w.queue.opaque, &w.queue.transparent})
        for (const DrawBatch& b : *batches) {
            // The results are dropped on purpose: the call uploads what is stale and stamps the
            // copy as used, and the draw later finds it ready.
            res.mesh(*b.mesh, w.instances);
            res.texture(b.material->mainTexture().get());
            res.texture(b.material->GetTexture("_EmissionMap").get());
        }
    for (const auto& d : w.particles) res.texture(d.system->texture ? d.system->texture.get() : dot_.get());
}

// Runs one camera's passes in a fixed order: shadow map, opaque, sky, particles, transparent. The
// blended passes come last so that they mix with a finished background and are tested against its
// depth.
void GlSceneRenderer::drawCamera(CameraWork& w, GlTargets& targets, GlResources& res, RenderStats& stats) {
    Camera& cam = *w.camera;
    FrameParams& fp = w.fp;
    if (w.drawShadow) drawShadowMap(w, targets, res, stats);

    // Viewport of the camera inside the view target.
    const int tw = targets.sceneWidth(), th = targets.sceneHeight();
    const int vx = static_cast<int>(cam.rect.x * static_cast<float>(tw));
    const int vy = static_cast<int>(cam.rect.y * static_cast<float>(th));
    // The rectangle is in fractions of the view, so x = 0.5 of 1280 is pixel 640. At least one
    // pixel is kept even for an empty rectangle.
    const int vw = std::max(1, static_cast<int>(cam.rect.width * static_cast<float>(tw)));
    const int vh = std::max(1, static_cast<int>(cam.rect.height * static_cast<float>(th)));
    glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo());
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport; the scissor is what keeps this camera from clearing the
    // others' areas.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills the rest after the opaque world
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // clockwise fronts, the left-handed convention of the scene

    drawQueue(w.queue.opaque, w.instances, fp, res, stats);
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        drawSky(fp);
        ++stats.drawCalls;
    }
    drawParticles(w, res, stats);
    drawQueue(w.queue.transparent, w.instances, fp, res, stats);
    glDisable(GL_SCISSOR_TEST);
    ++stats.cameras;
}

// Draws the active cameras into the view target and resolves it. Without a scene, a render world
// or an active camera the target is left alone and DrawToWindow clears the window instead.
void GlSceneRenderer::Render(Scene* scene, GlTargets& targets, GlResources& res, RenderStats& stats) {
    RenderWorld* world = scene ? scene->findSystem<RenderWorld>() : nullptr;
    size_t cameras = 0;
    if (world) {
        RenderSettings& settings = RenderSettings::Of(*scene);
        for (Renderer* r : world->renderers()) r->markVisible(false);
        for (Camera* cam : world->cameras())
            if (cam->isActiveAndEnabled()) {
                // Grows to the largest number of cameras seen and is then reused by position, so
                // buffers are not created again each frame.
                if (work_.size() == cameras) work_.push_back(std::make_unique<CameraWork>());
                prepareCamera(*work_[cameras++], *cam, *world, settings, targets, res, stats);
            }
    }
    drewView_ = cameras > 0;
    if (!drewView_) return;
    // The view needs a clear of its own only where the first camera leaves pixels unwritten.
    const Camera& first = *work_[0]->camera;
    // Only a first camera that spans the whole view and fills it with sky or a solid colour makes
    // the extra clear needless. A rectangle of width 0.5, or a depth-only clear, leads to the
    // clear below.
    const bool covers = first.rect.x <= 0.0f && first.rect.y <= 0.0f && first.rect.x + first.rect.width >= 1.0f &&
                        first.rect.y + first.rect.height >= 1.0f &&
                        (first.clearFlags == CameraClearFlags::Skybox || first.clearFlags == CameraClearFlags::SolidColor);
    if (!covers) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo());
        glViewport(0, 0, targets.sceneWidth(), targets.sceneHeight());
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0.06f, 0.07f, 0.09f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (size_t i = 0; i < cameras; ++i) drawCamera(*work_[i], targets, res, stats);
    // The view's depth is not needed past its pass: a tiled GPU need not write it out.
    glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo());
    // Must come while the view's framebuffer is bound and after the last camera, as later cameras
    // may still test against the depth.
    InvalidateAttachment(GL_DEPTH_STENCIL_ATTACHMENT);
    targets.Resolve();
}

// Times a full-window pass with the plain post program and returns the best result in
// milliseconds. It draws over the window and needs Init to have succeeded.
double GlSceneRenderer::MeasureWindowPass(int width, int height, GlResources& res) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    post_.use();
    post_.set("uScene", 0);
    post_.set("uTexel", Vec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)));
    post_.set("uUvScale", Vec2(1.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, res.white());
    glBindVertexArray(emptyVao_);
    // Waits for earlier work, which would otherwise be counted in the first timing. The glFinish
    // inside the loop makes each timing include the GPU's work and not just the submission.
    glFinish();
    double best = -1.0;
    for (int i = 0; i < 4; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Four passes run and three count; the smallest is the one least disturbed by other
        // activity.
        if (i > 0 && (best < 0.0 || ms < best)) best = ms;  // the first wakes the driver's threads
    }
    glBindVertexArray(0);
    return best;
}

// Copies the resolved view over the whole window in one triangle. It binds no framebuffer, so the
// window's must already be bound.
void GlSceneRenderer::DrawToWindow(const GlTargets& targets, RenderStats& stats) {
    glViewport(0, 0, targets.windowWidth(), targets.windowHeight());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (!drewView_) {
        glClearColor(0.06f, 0.07f, 0.09f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The view fills a corner of its storage: sample only that corner.
    const float tw = static_cast<float>(targets.storageWidth()), th = static_cast<float>(targets.storageHeight());
    // Edge smoothing is a program of its own: the plain one stays a straight texture read.
    GlProgram& post = QualitySettings::current().fxaa ? postFxaa_ : post_;
    post.use();
    post.set("uScene", 0);
    post.set("uTexel", Vec2(1.0f / tw, 1.0f / th));
    // A view 960 wide in storage 1280 wide gives a scale of 0.75, while uTexel above stays
    // relative to the storage because that is what the texture coordinates span.
    post.set("uUvScale", Vec2(static_cast<float>(targets.sceneWidth()) / tw, static_cast<float>(targets.sceneHeight()) / th));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets.resolveTexture());
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

}  // namespace hm::gl

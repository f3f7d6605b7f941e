#pragma once
// The frame's render targets: the 3D view (multisampled at the quality level's sample count and
// render scale), its resolved texture, the full-size frame the interface is drawn into (kept
// for screenshots), and the sun's shadow map.
#include <epoxy/gl.h>
#include <cstdint>
#include <vector>

namespace hm::gl {

class GlTargets {
public:
    GlTargets() = default;
    ~GlTargets();
    GlTargets(const GlTargets&) = delete;
    GlTargets& operator=(const GlTargets&) = delete;

    // (Re)makes what changed: sizes, sample count, shadow map size.
    void Ensure(int windowWidth, int windowHeight, float renderScale, int samples, int shadowSize);

    GLuint sceneFbo() const { return samples_ > 1 ? msaaFbo_ : resolveFbo_; }
    GLuint resolveFbo() const { return resolveFbo_; }
    GLuint resolveTexture() const { return resolveTex_; }
    GLuint frameFbo() const { return frameFbo_; }
    GLuint shadowFbo() const { return shadowFbo_; }
    GLuint shadowTexture() const { return shadowTex_; }
    int sceneWidth() const { return sceneW_; }
    int sceneHeight() const { return sceneH_; }
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    int samples() const { return samples_; }
    int shadowSize() const { return shadowSize_; }
    // Copies the multisampled view into the resolve texture (nothing without MSAA).
    void Resolve();
    // RGBA8 rows of the frame, top row first.
    std::vector<std::uint8_t> ReadFrame() const;

private:
    int maxSamples_ = 0;
    void releaseScene();
    void releaseFrame();
    void releaseShadow();

    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveTex_ = 0, resolveDepth_ = 0;
    GLuint frameFbo_ = 0, frameTex_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int sceneW_ = 0, sceneH_ = 0, samples_ = 0, frameW_ = 0, frameH_ = 0, shadowSize_ = -1;
};

}  // namespace hm::gl

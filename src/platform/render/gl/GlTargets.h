#pragma once
// The frame's render targets: the 3D view (multisampled at the quality level's sample count),
// its resolved texture, the sun's shadow maps, and (only when asked) a copy of the finished
// window for screenshots. The view's storage is made a step larger than its scale and the view
// drawn into a corner of it: the dynamic resolution changes the corner's size every few frames
// and only rarely makes the storage again.
// The window itself is the frame: the graded view and the interface go straight into it.
#include "platform/render/gl/Gl.h"
#include <cstdint>
#include <vector>

namespace hm::gl {

class GlTargets {
public:
    GlTargets() = default;
    ~GlTargets();
    GlTargets(const GlTargets&) = delete;
    GlTargets& operator=(const GlTargets&) = delete;

    // (Re)makes what changed: sizes, sample count, shadow map size, the kept copy. The view is
    // drawn at `viewScale` of the window inside storage made for `maxScale`.
    void Ensure(int windowWidth, int windowHeight, float viewScale, float maxScale, int samples, int shadowSize,
                bool keepFrames);

    GLuint sceneFbo() const { return samples_ > 1 ? msaaFbo_ : resolveFbo_; }
    GLuint resolveFbo() const { return resolveFbo_; }
    GLuint resolveTexture() const { return resolveTex_; }
    // Two maps: the one the view samples and the one being drawn, in parts, for later frames.
    GLuint shadowFbo(int i) const { return shadowFbo_[i]; }
    GLuint shadowTexture(int i) const { return shadowTex_[i]; }
    // The part of the view drawn this frame, from the bottom-left corner of its storage.
    int sceneWidth() const { return sceneW_; }
    int sceneHeight() const { return sceneH_; }
    int storageWidth() const { return storeW_; }
    int storageHeight() const { return storeH_; }
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }
    int samples() const { return samples_; }
    int shadowSize() const { return shadowSize_; }
    // Copies the multisampled view into the resolve texture (nothing without MSAA).
    void Resolve();
    // Copies the finished window (the bound draw framebuffer 0) for ReadFrame; only when kept.
    void KeepWindow();
    bool kept() const { return keptFrames_ && keptValid_; }
    // RGBA8 rows of the last kept window, top row first; empty when none is kept.
    std::vector<std::uint8_t> ReadFrame() const;

private:
    int maxSamples_ = 0;
    void releaseScene();
    void releaseKept();
    void releaseShadow();

    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveTex_ = 0, resolveDepth_ = 0;
    GLuint keptFbo_ = 0, keptColor_ = 0;
    GLuint shadowFbo_[2] = {0, 0}, shadowTex_[2] = {0, 0};
    int sceneW_ = 0, sceneH_ = 0, storeW_ = 0, storeH_ = 0, samples_ = 0, windowW_ = 0, windowH_ = 0, keptW_ = 0,
        keptH_ = 0, shadowSize_ = -1;
    int storeFor_ = 0;  // the window size the storage was made for
    bool keptFrames_ = false, keptValid_ = false;
    static constexpr float kStorageStep = 0.125f;
};

}  // namespace hm::gl

/*
 * Owns the offscreen images a frame passes through: the view's colour and depth (multisampled when
 * asked), two shadow maps and an optional copy of the finished window. Ensure comes first, as it
 * sizes them and remakes only what no longer fits. Resolve then turns a multisampled view into a
 * plain texture, KeepWindow copies the window, and ReadFrame brings that copy back to memory. The
 * view may fill just the lower left part of its storage, so its scale can change without new
 * allocations.
 */
#include "platform/render/gl/GlTargets.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

namespace hm::gl {

namespace {
// Looks at whichever framebuffer is bound, so it must run before another is bound. A failure is
// only logged.
void checkComplete(const char* what) {
    const GLenum s = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (s != GL_FRAMEBUFFER_COMPLETE) spdlog::error("render target '{}' is incomplete (0x{:x})", what, s);
}
}  // namespace

GlTargets::~GlTargets() {
    // With the context gone its GL names are gone too, and there is nothing left to call GL on.
    if (!ContextAlive()) return;
    releaseScene();
    releaseKept();
    releaseShadow();
}

// Leaves the stored size and sample count as they were; Ensure sets them right after. The zeroed
// names make a second call harmless.
void GlTargets::releaseScene() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveTex_) glDeleteTextures(1, &resolveTex_);
    if (resolveDepth_) glDeleteRenderbuffers(1, &resolveDepth_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveTex_ = resolveDepth_ = 0;
}

void GlTargets::releaseKept() {
    if (keptFbo_) glDeleteFramebuffers(1, &keptFbo_);
    if (keptColor_) glDeleteRenderbuffers(1, &keptColor_);
    keptFbo_ = keptColor_ = 0;
    // A zero size matches no window, since Ensure raises both sides to at least 1, so the next
    // request to keep frames makes the image again.
    keptW_ = keptH_ = 0;
    keptValid_ = false;
}

void GlTargets::releaseShadow() {
    for (int i = 0; i < 2; ++i) {
        if (shadowFbo_[i]) glDeleteFramebuffers(1, &shadowFbo_[i]);
        if (shadowTex_[i]) glDeleteTextures(1, &shadowTex_[i]);
        shadowFbo_[i] = shadowTex_[i] = 0;
    }
}

void GlTargets::Ensure(int ww, int wh, float scale, float maxScale, int samples, int shadowSize, bool keepFrames) {
    ww = std::max(ww, 1);
    wh = std::max(wh, 1);
    windowW_ = ww;
    windowH_ = wh;
    // Asked once: a query waits for a threaded driver's queue.
    if (maxSamples_ == 0) {
        GLint n = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &n);
        maxSamples_ = std::max(1, static_cast<int>(n));
    }
    // A request of 0 becomes 1, which means no multisampling.
    samples = std::clamp(samples, 1, maxSamples_);
    // Keeps the cap below from giving storage smaller than the view.
    maxScale = std::max(maxScale, scale);
    auto scaled = [](int size, float s) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * s))); };
    // Storage a step above the scale in use, grown (never shrunk) as the scale rises: a few
    // remakes at most, and no memory for a scale the machine never reaches.
    const float stored = std::min(maxScale, std::ceil((scale + 0.01f) / kStorageStep) * kStorageStep);
    int stw = scaled(ww, stored), sth = scaled(wh, stored);
    // Storage that is already big enough is kept when the scale falls, but only for the same
    // window and sample count. Taking over the stored size makes the remake test below fail.
    if (stw <= storeW_ && sth <= storeH_ && samples == samples_ && storeFor_ == ww * 65536 + wh) {
        stw = storeW_;
        sth = storeH_;
    }
    // The view's rectangle must lie within the storage, as Resolve copies exactly this area.
    sceneW_ = std::min(scaled(ww, scale), stw);
    sceneH_ = std::min(scaled(wh, scale), sth);

    if (stw != storeW_ || sth != storeH_ || samples != samples_) {
        releaseScene();
        storeFor_ = ww * 65536 + wh;
        storeW_ = stw;
        storeH_ = sth;
        samples_ = samples;
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glGenTextures(1, &resolveTex_);
        glBindTexture(GL_TEXTURE_2D, resolveTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, stw, sth, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex_, 0);
        // Without multisampling Resolve does nothing, so the view has to be drawn straight into
        // this framebuffer, which then needs a depth buffer of its own. Otherwise depth lives with
        // the multisampled colour and this one holds colour alone.
        if (samples == 1) {
            glGenRenderbuffers(1, &resolveDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, stw, sth);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
        }
        checkComplete("resolve");
        if (samples > 1) {
            glGenFramebuffers(1, &msaaFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
            // Same colour format as the resolve texture: ES refuses a multisample resolve between
            // different formats.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, stw, sth);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, stw, sth);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
            checkComplete("multisampled view");
        }
    }

    keptFrames_ = keepFrames;
    if (!keepFrames && keptFbo_) releaseKept();
    // A resize drops the old copy as well, and keptValid_ stays false until KeepWindow runs again.
    if (keepFrames && (ww != keptW_ || wh != keptH_)) {
        releaseKept();
        keptW_ = ww;
        keptH_ = wh;
        glGenFramebuffers(1, &keptFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
        glGenRenderbuffers(1, &keptColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, keptColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, ww, wh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);
        checkComplete("kept frame");
    }

    // A size of 0 frees both maps and makes none. New maps hold undefined depth until something
    // clears or draws them.
    if (shadowSize != shadowSize_) {
        releaseShadow();
        shadowSize_ = shadowSize;
        for (int i = 0; shadowSize > 0 && i < 2; ++i) {
            glGenTextures(1, &shadowTex_[i]);
            glBindTexture(GL_TEXTURE_2D, shadowTex_[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Sampling gives the result of comparing a reference depth with the stored one, 1
            // where the reference is less or equal, instead of the depth itself. Linear filtering
            // can then blend neighbouring results into softer edges.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadowFbo_[i]);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_[i], 0);
            // There is no colour image here; desktop GL 3.3 calls the framebuffer incomplete
            // unless its draw and read buffers are set to none. ES has no glDrawBuffer, so the
            // list form is used.
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            checkComplete("shadow map");
        }
    }
    // Leaves the window's framebuffer bound, whichever targets were remade.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlTargets::Resolve() {
    if (samples_ <= 1) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // A multisample resolve needs source and destination rectangles of the same size. Depth is not
    // copied.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Has to run after the window's last draw and before the swap, since the back buffer's content is
// undefined afterwards.
void GlTargets::KeepWindow() {
    if (!keptFrames_ || !keptFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
    glBlitFramebuffer(0, 0, keptW_, keptH_, 0, 0, keptW_, keptH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    keptValid_ = true;
}

// Waits for the GPU to finish the copy, so it is slow. The result is tightly packed RGBA, top row
// first, or empty when no frame is kept.
std::vector<std::uint8_t> GlTargets::ReadFrame() const {
    if (!kept()) return {};
    std::vector<std::uint8_t> px(static_cast<size_t>(keptW_) * static_cast<size_t>(keptH_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
    // Rows without padding, so the buffer of width * height * 4 bytes fits exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, keptW_, keptH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images top-down.
    const size_t row = static_cast<size_t>(keptW_) * 4;
    std::vector<std::uint8_t> out(px.size());
    // With a height of 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < keptH_; ++y)
        std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(keptH_ - 1 - y) * row), row,
                    out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    // Alpha is byte 3, 7, 11 and so on; what drawing left there would make the image see-through.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace hm::gl

/*
 * Owns the off-screen buffers a frame passes through: the scaled 3D view, the window-sized frame
 * and the sun's depth map. Ensure comes first and rebuilds only the group whose size or sample
 * count has changed. After the view is drawn, Resolve brings a multisampled image into a texture
 * that can be sampled, and ReadFrame copies the finished frame to memory. A handle of 0 means that
 * the object does not exist. All of it, the destructor included, needs the GL context to be
 * current.
 */
#include "platform/render/gl/GlTargets.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

namespace hm::gl {

namespace {
// Looks at whatever is bound to GL_FRAMEBUFFER, so it has to run before another target is bound.
// It only logs; Ensure carries on with the incomplete target.
void checkComplete(const char* what) {
    const GLenum s = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (s != GL_FRAMEBUFFER_COMPLETE) spdlog::error("render target '{}' is incomplete (0x{:x})", what, s);
}
}  // namespace

GlTargets::~GlTargets() {
    releaseScene();
    releaseFrame();
    releaseShadow();
}

// Framebuffers go before their attachments, so nothing still refers to a texture or renderbuffer
// when it is deleted.
void GlTargets::releaseScene() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveTex_) glDeleteTextures(1, &resolveTex_);
    if (resolveDepth_) glDeleteRenderbuffers(1, &resolveDepth_);
    // Zeroing the handles makes a second release do nothing. The stored sizes are left alone, so a
    // caller that goes on using the object must rebuild at once, as Ensure does.
    msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveTex_ = resolveDepth_ = 0;
}

void GlTargets::releaseFrame() {
    if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
    if (frameTex_) glDeleteTextures(1, &frameTex_);
    frameFbo_ = frameTex_ = 0;
}

void GlTargets::releaseShadow() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
}

// Cheap to call each frame: with unchanged arguments it creates nothing. A rebuild loses the old
// contents and changes the texture and renderbuffer bindings.
void GlTargets::Ensure(int ww, int wh, float scale, int samples, int shadowSize) {
    // A window can report size 0, for instance while minimised, and a zero-sized attachment would
    // make the framebuffer incomplete.
    ww = std::max(ww, 1);
    wh = std::max(wh, 1);
    // Asked once: a query waits for a threaded driver's queue.
    if (maxSamples_ == 0) {
        GLint n = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &n);
        maxSamples_ = std::max(1, static_cast<int>(n));
    }
    // Clamped before the comparison below. If 16 is asked for and the driver allows 8, samples_
    // holds 8 and the next call matches; comparing the raw 16 would rebuild the view every time.
    samples = std::clamp(samples, 1, maxSamples_);
    // The scale applies to each side: 1920 by 1080 at 0.75 gives a view of 1440 by 810.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(ww) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(wh) * scale)));

    if (sw != sceneW_ || sh != sceneH_ || samples != samples_) {
        releaseScene();
        sceneW_ = sw;
        sceneH_ = sh;
        samples_ = samples;
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glGenTextures(1, &resolveTex_);
        glBindTexture(GL_TEXTURE_2D, resolveTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear filtering, because the view is stretched to the window's size when read. Clamping
        // keeps taps beyond the border from wrapping to the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex_, 0);
        // With one sample the scene is drawn straight into this target, so it needs depth of its
        // own. With more, depth belongs to the multisampled target and this one only receives
        // colour.
        if (samples == 1) {
            glGenRenderbuffers(1, &resolveDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, sw, sh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
        }
        checkComplete("resolve");
        if (samples > 1) {
            glGenFramebuffers(1, &msaaFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
            // Format and size match the resolve texture, as a multisample blit requires. Colour
            // and depth must also have equal sample counts, or the framebuffer is incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sw, sh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, sw, sh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
            checkComplete("multisampled view");
        }
    }

    if (ww != frameW_ || wh != frameH_) {
        releaseFrame();
        frameW_ = ww;
        frameH_ = wh;
        glGenFramebuffers(1, &frameFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
        glGenTextures(1, &frameTex_);
        glBindTexture(GL_TEXTURE_2D, frameTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ww, wh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps; without this the single-level texture
        // would be incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTex_, 0);
        checkComplete("frame");
    }

    if (shadowSize != shadowSize_) {
        releaseShadow();
        shadowSize_ = shadowSize;
        // Size 0 turns the shadow map off: the old one is already released and no new one is made.
        if (shadowSize > 0) {
            glGenTextures(1, &shadowTex_);
            glBindTexture(GL_TEXTURE_2D, shadowTex_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Makes a lookup through sampler2DShadow return a comparison instead of a depth: 1
            // where the point is no farther from the light than the stored depth, so 1 means lit.
            // With linear filtering, neighbouring results can be blended into softer edges.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &shadowFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
            // There is no colour attachment, and GL 3.3 calls a framebuffer incomplete if its draw
            // or read buffer names a missing one.
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            checkComplete("shadow map");
        }
    }
    // Leaves the default framebuffer bound, so the caller must bind the target it wants before
    // drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlTargets::Resolve() {
    // With one sample the scene is already in the resolve texture.
    if (samples_ <= 1) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Both rectangles must be equal, since a multisample blit cannot scale. Depth is not copied,
    // so it cannot be read after the resolve.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns tightly packed RGBA rows, top row first, or an empty vector before the first Ensure. The
// read waits until the GPU has finished the frame, so it is too slow for regular use while
// drawing.
std::vector<std::uint8_t> GlTargets::ReadFrame() const {
    std::vector<std::uint8_t> px(static_cast<size_t>(frameW_) * static_cast<size_t>(frameH_) * 4);
    if (!frameFbo_) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images top-down.
    const size_t row = static_cast<size_t>(frameW_) * 4;
    // Output row y comes from GL row frameH_ - 1 - y: at height 1080, row 0 is read from row 1079.
    std::vector<std::uint8_t> out(px.size());
    for (int y = 0; y < frameH_; ++y)
        std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(frameH_ - 1 - y) * row), row,
                    out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    // Blending can leave other alpha values in the frame, which would show as holes in a saved
    // image. Alpha is the fourth byte of a pixel, hence the start at 3.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace hm::gl

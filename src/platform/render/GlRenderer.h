#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core or GLES 3.0 context (through
// libepoxy, or the GLES library alone in a GLES-only build), resizable, with vsync and a
// fullscreen toggle (F11 or Alt+Enter). Each frame it pumps SDL's events (handing them to
// SdlEvents subscribers; closing the window asks the engine to quit), delivers pointer events
// to the interface, then draws the world into its view target and, in one pass straight into
// the window, the graded view and the interface over it, and presents.
// The 3D view's scale follows the measured frame time toward the frame cap's budget unless the
// player fixed it; the interface is always at the window's resolution. Frames are kept for
// screenshots only when asked (a copy of every frame costs a full-window pass).
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/DynamicResolution.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlShaders.h"

struct SDL_Window;

namespace hm {

namespace gl {
class GlResources;
class GlTargets;
class GlSceneRenderer;
class GlUiRenderer;
}  // namespace gl
class UiDrawList;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Harrowmere";
    bool vsync = true;
    bool fullscreen = false;
    bool hidden = false;
    // An OpenGL ES 3.0 context (the phones' API) instead of desktop GL 3.3 core; the same
    // renderer draws through it with its shaders in GLSL ES 3.00.
    bool gles = false;
    // Written at Shutdown when set (keeps frames).
    std::filesystem::path screenshotOnExit;
    // Keep a copy of each finished frame, so ReadFrame and screenshots can read the last one.
    bool keepFrames = false;
};

class GlRenderer : public RenderBackend {
public:
    // Whether a window could open at all (a display or the offscreen driver is there).
    static bool ProbeDisplay(std::string* error = nullptr);
    // Null, with the reason in `error`, when no window or GL 3.3 context can be had.
    static std::shared_ptr<GlRenderer> Create(const WindowOptions& options, std::string* error = nullptr);
    ~GlRenderer() override;

    const char* name() const override { return "window"; }
    void BeginFrame() override;
    void Render(Scene& scene) override;
    void Shutdown() override;

    bool hasWindow() const override { return window_ != nullptr; }
    const RenderStats& lastFrameStats() const override { return stats_; }
    std::vector<std::uint8_t> ReadFrame(int& width, int& height) override;
    bool SaveScreenshot(const std::filesystem::path& file) override;

    void SetFullScreen(bool on);
    void ToggleFullScreen() { SetFullScreen(!fullscreen_); }
    bool fullScreen() const { return fullscreen_; }
    bool SetVSync(bool on);
    // Keeps a copy of each frame from the next one on (ReadFrame, SaveScreenshot).
    void SetKeepFrames(bool on) { keepFrames_ = on; }
    // The 3D view's scale in force, and the limits the dynamic resolution keeps it within.
    float viewScale() const { return viewScale_; }
    static float MinViewScale(int windowHeight);
    void SetWindowSize(int width, int height);
    // Waits for the GPU (benchmarks).
    void Finish();
    // Compiles every program again in `dialect` (a check that the sources stay GLSL ES 3.0).
    bool CheckShaders(gl::ShaderDialect dialect);
    std::string glVersion() const;
    gl::ShaderDialect dialect() const { return dialect_; }
    // Takes the GL context away and makes a new one, as a phone's system may while the game is
    // in the background; the next BeginFrame hears of it (SDL_RENDER_DEVICE_RESET, as SDL's
    // Android glue sends) and makes every GPU object again from its source.
    void LoseContext();
    int contextLosses() const { return contextLosses_; }
    // GL errors raised so far: those frames logged (up to ten) and any the driver holds now.
    int glErrors();

private:
    GlRenderer() = default;
    void refreshSize();
    void release();
    bool makeGpuObjects();
    void contextLost();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    std::filesystem::path screenshotOnExit_;
    std::unique_ptr<gl::GlResources> res_;
    std::unique_ptr<gl::GlTargets> targets_;
    std::unique_ptr<gl::GlSceneRenderer> scene_;
    std::unique_ptr<gl::GlUiRenderer> ui_;
    std::unique_ptr<UiDrawList> uiList_;
    RenderStats stats_;
    std::uint64_t frame_ = 0;
    int glErrorsLogged_ = 0;
    bool keepFrames_ = false;
    DynamicResolution dynamic_;
    float viewScale_ = 1.0f;
    std::chrono::steady_clock::time_point frameStart_{};
    double lastWorkMs_ = -1.0;
    bool startSlow_ = false;
    // Fences of the last two frames sent: a frame's work waits for the one two before it.
    void* inFlight_[2] = {nullptr, nullptr};
    bool vsync_ = true;
    gl::ShaderDialect dialect_ = gl::ShaderDialect::Glsl330Core;
    int contextLosses_ = 0;
};

// Window controls for the game's settings (no effect without a window).
namespace Window {
bool IsOpen();
void SetFullScreen(bool on);
void ToggleFullScreen();
}  // namespace Window

}  // namespace hm

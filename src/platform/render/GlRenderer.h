#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core context (through libepoxy),
// resizable, with vsync and a fullscreen toggle (F11 or Alt+Enter). Each frame it pumps SDL's
// events (handing them to SdlEvents subscribers; closing the window asks the engine to quit),
// delivers pointer events to the interface, then draws the world, the interface over it, and
// presents. The last frame stays readable for screenshots until the window closes.
#include <filesystem>
#include <memory>
#include <string>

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
    // Written at Shutdown when set.
    std::filesystem::path screenshotOnExit;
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
    void SetWindowSize(int width, int height);
    // Waits for the GPU (benchmarks).
    void Finish();
    // Compiles every program again in `dialect` (a check that the sources stay GLSL ES 3.0).
    bool CheckShaders(gl::ShaderDialect dialect);
    std::string glVersion() const;

private:
    GlRenderer() = default;
    void refreshSize();
    void release();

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
    bool drewFrame_ = false;
};

// Window controls for the game's settings (no effect without a window).
namespace Window {
bool IsOpen();
void SetFullScreen(bool on);
void ToggleFullScreen();
}  // namespace Window

}  // namespace hm

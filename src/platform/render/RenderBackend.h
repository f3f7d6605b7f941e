#pragma once
// The renderer as the engine sees it: the GL window backend or the null backend of headless
// runs. Renderers only draw; the interface's layout and pointer events are the UiModule's
// (platform/ui), added right after the renderer, so buttons work the same with or without a
// window.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/RenderStats.h"

namespace hm {

class RenderBackend : public EngineModule {
public:
    // The backend the engine runs with, or null.
    static RenderBackend* Current() { return Engine::instance().module<RenderBackend>(); }

    virtual bool hasWindow() const = 0;
    virtual const RenderStats& lastFrameStats() const = 0;
    // The last frame as RGBA8 rows, top row first; empty without a window.
    virtual std::vector<std::uint8_t> ReadFrame(int& width, int& height) { width = height = 0; return {}; }
    // A PNG of the last frame; false without a window.
    virtual bool SaveScreenshot(const std::filesystem::path& file) { (void)file; return false; }
    void CountFrame(FrameCount& c) const override {
        c.drawCalls += lastFrameStats().drawCalls;
        c.triangles += lastFrameStats().triangles;
        if (presented_ != std::chrono::steady_clock::time_point{}) c.presented = presented_;
    }

protected:
    // When the last frame was handed to the display; empty without one.
    std::chrono::steady_clock::time_point presented_{};
};

// Headless: no window, no GL, nothing drawn; its stats count the cameras. With the UiModule
// the interface is still laid out at the screen size (1280x720) and hit-tested, so tests and
// the autopilot can press buttons.
class NullRenderer : public RenderBackend {
public:
    const char* name() const override { return "null-renderer"; }
    void Render(Scene& scene) override;
    bool hasWindow() const override { return false; }
    const RenderStats& lastFrameStats() const override { return stats_; }

private:
    RenderStats stats_;
};

}  // namespace hm

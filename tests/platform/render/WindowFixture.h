#pragma once
// Window tests: a real SDL window and GL context (Xvfb, or SDL's offscreen driver when there
// is no display). They skip, saying why, only when neither can give a GL 3.3 context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/GlRenderer.h"
#include "platform/ui/UiModule.h"
#include "support/SceneFixture.h"

namespace hm::test {

class WindowTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // No X display: SDL's offscreen driver renders through EGL without one.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        o.keepFrames = true;  // the tests read their frames back
        o.width = windowWidth_;
        o.height = windowHeight_;
        std::string why;
        window_ = GlRenderer::Create(o, &why);
        if (!window_) GTEST_SKIP() << "no display and no offscreen video driver gives a GL 3.3 context: " << why;
        Engine::instance().AddModule(window_);
        Engine::instance().AddModule(std::make_shared<UiModule>());
    }
    void TearDown() override {
        SceneTest::TearDown();  // removes the modules, which closes the window
        window_.reset();
    }

    struct Pixel {
        int r, g, b;
    };
    // A pixel of the last frame; y counts up from the bottom, like screen points.
    Pixel At(int x, int y) {
        if (frame_.empty() || frameStamp_ != Engine::instance().framesRun()) {
            frame_ = window_->ReadFrame(fw_, fh_);
            frameStamp_ = Engine::instance().framesRun();
        }
        x = std::clamp(x, 0, fw_ - 1);
        y = std::clamp(y, 0, fh_ - 1);
        const size_t i = (static_cast<size_t>(fh_ - 1 - y) * static_cast<size_t>(fw_) + static_cast<size_t>(x)) * 4;
        return {frame_[i], frame_[i + 1], frame_[i + 2]};
    }
    Pixel At(const Vec2& p) { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // The window's size, for a test that sets it before SetUp (a phone's screen).
    int windowWidth_ = 1280, windowHeight_ = 720;
    std::shared_ptr<GlRenderer> window_;
    std::vector<std::uint8_t> frame_;
    std::uint64_t frameStamp_ = ~0ull;
    int fw_ = 0, fh_ = 0;
};

}  // namespace hm::test

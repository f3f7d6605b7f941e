// The window as the program uses it: closing it stops the game, F11 toggles fullscreen, and
// --screenshot writes a PNG of the last frame at exit.
#include <unistd.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "WindowFixture.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SdlEvents.h"
#include "platform/base/Texture.h"
#include "support/Process.h"

namespace hm::test {
namespace {

// Adds a nearly empty scene to the window so that Step has something to run, and clears the quit
// request that a test may leave behind.
class WindowEventsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // scene would be loaded with no window.
        if (IsSkipped()) return;
        Load([](Scene& s) { s.CreateObject("Empty"); });
    }
    void TearDown() override {
        // The request lives in the engine singleton and would otherwise carry over into the next
        // test.
        Engine::instance().ClearQuit();
        WindowTest::TearDown();
    }
};

TEST_F(WindowEventsTest, ClosingTheWindowAsksTheEngineToQuit) {
    int seen = 0;
    // Counts quit events only, as the window may send others of its own. The handler captures a
    // local by reference, so it is unsubscribed before the test ends.
    const int sub = SdlEvents::Subscribe([&](const SDL_Event& e) { seen += e.type == SDL_QUIT; });
    // A frame without a pushed event shows that the quit below comes from the event and not from
    // earlier state.
    Step(1);
    EXPECT_FALSE(Engine::instance().quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    // SDL copies the event into its queue, and the next Step picks it up from there.
    SDL_PushEvent(&e);
    Step(1);
    SdlEvents::Unsubscribe(sub);
    EXPECT_TRUE(Engine::instance().quitRequested());
    EXPECT_EQ(seen, 1) << "events reach the subscribers too";
}

TEST_F(WindowEventsTest, F11TogglesFullscreen) {
    // Sends a key-down with no key-up. The zeroed event leaves the repeat flag at 0, so each call
    // counts as a fresh press.
    auto press = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
        Step(1);
    };
    press();
    EXPECT_TRUE(window_->fullScreen());
    EXPECT_TRUE(Screen::fullScreen());
    press();
    EXPECT_FALSE(window_->fullScreen());
    EXPECT_FALSE(Screen::fullScreen());
    // Gives the window two more frames to return to its old size before that size is read.
    Step(2);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
}

// Runs the game as a child process, since the picture is written only when the program exits.
TEST(ScreenshotOptionTest, WritesAPngOfTheLastFrameAtExit) {
    std::vector<std::string> env;
    if (!std::getenv("DISPLAY")) env.push_back("SDL_VIDEODRIVER=offscreen");
    // The process id keeps test runs that happen at the same time out of each other's directories.
    const auto dir = std::filesystem::temp_directory_path() / ("hm_screenshot_test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto png = dir / "shot.png";
    ProcessResult r = RunProcess(GameBinary(), {"--data-dir", (dir / "data").string(), "--max-frames", "5",
                                               "--screenshot", png.string()}, env);
    // Code 2 is also the exit code for a refused option, as the headless run below shows, so the
    // message has to match as well before the test is skipped.
    if (r.exitCode == 2 && r.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no display and no offscreen video driver: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto t = Texture2D::Load(png);
    ASSERT_TRUE(t) << "no PNG at " << png;
    EXPECT_EQ(t->width(), 1280);
    EXPECT_EQ(t->height(), 720);

    // Headless there is no frame to take.
    r = RunProcess(GameBinary(), {"--headless", "--data-dir", (dir / "data").string(), "--max-frames", "1",
                                  "--screenshot", png.string()});
    // The PNG of the first run is still on disk, so the refusal is judged by exit code and
    // message, not by a missing file.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--screenshot needs the window"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

// The phones' API: a level drawn through an OpenGL ES 3.0 context (Mesa's), asked for with
// --gles or HM_GLES=1. (Frames of two runs are not compared: the interface fades on real time.)
TEST(ScreenshotOptionTest, ALevelIsDrawnOnAGlesContext) {
    std::vector<std::string> env;
    if (!std::getenv("DISPLAY")) env.push_back("SDL_VIDEODRIVER=offscreen");
    const auto dir = std::filesystem::temp_directory_path() / ("hm_gles_test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Runs one game with a data directory and PNG named after the run, so that the two runs share
    // no saved state. 120 frames of 0.05 s give 6 s of game time. The texture is null if no
    // picture could be loaded, which the caller checks.
    auto shoot = [&](const std::string& name, std::vector<std::string> extra, std::vector<std::string> moreEnv) {
        const auto png = dir / (name + ".png");
        std::vector<std::string> args = {"--data-dir", (dir / name).string(), "--level", "2", "--autopilot",
                                         "--max-frames", "120",
                                         "--fixed-step", "0.05", "--screenshot", png.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        moreEnv.insert(moreEnv.end(), env.begin(), env.end());
        ProcessResult r = RunProcess(GameBinary(), args, moreEnv);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return std::make_pair(r, Texture2D::Load(png));
    };
    auto [glesRun, gles] = shoot("gles", {"--gles"}, {});
    if (glesRun.exitCode == 2 && glesRun.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no display and no offscreen video driver";
    auto [envRun, byEnv] = shoot("env", {}, {"HM_GLES=1"});
    ASSERT_TRUE(gles && byEnv);
    EXPECT_NE(glesRun.err.find("OpenGL ES 3"), std::string::npos) << "the context is GLES: " << glesRun.err;
    EXPECT_NE(envRun.err.find("OpenGL ES 3"), std::string::npos) << "HM_GLES=1 asks for it too";
    ASSERT_EQ(gles->width(), 1280);
    ASSERT_EQ(gles->height(), 720);
    // A drawn level, not a cleared frame: a good share of blue sky, and of brown and green land.
    int skyish = 0, landish = 0, n = 0;
    // Takes every eighth pixel both ways, 160 by 90, so n ends at 14400. More than 1440 samples
    // must then be sky and more than 2880 land.
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8, ++n) {
            const Color c = gles->GetPixel(x, y);
            // Colours are judged by the gap between channels, so grey, black and white count for
            // neither side.
            skyish += c.b > c.r + 0.1f ? 1 : 0;
            landish += (c.r > c.b + 0.1f || c.g > c.b + 0.15f) ? 1 : 0;
        }
    EXPECT_GT(skyish, n / 10);
    EXPECT_GT(landish, n / 5);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm::test

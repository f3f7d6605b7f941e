// The window comes back as the player left it: the size while windowed and the fullscreen
// state are kept as they change, and the next start opens that way.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "WindowFixture.h"
#include "platform/app/WindowMemory.h"
#include "platform/base/Texture.h"
#include "platform/engine/Screen.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm::test {
namespace {

// Covers the remembered window at three levels: resize events and fullscreen switches fed to a
// live module, saved values read into fresh window options, and the real game started as a
// separate process on a prepared store. The first two work on the global PlayerPrefs, so they
// clear it before and after use, while the restart test gives the child its own store in a
// temporary directory. Missing keys read as -1, which cannot be mistaken for a kept size or a
// fullscreen flag.
int saved(const char* key) { return PlayerPrefs::GetInt(key, -1); }

class WindowMemoryTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // leave by itself before it touches the engine.
        if (IsSkipped()) return;
        PlayerPrefs::DeleteAll();
        Engine::instance().AddModule(std::make_shared<WindowMemory>());
        Load([](Scene& s) { s.CreateObject("Empty"); });
        Step(1);
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        WindowTest::TearDown();
    }
    // Queues the resize event by hand without asking the real window to change, then runs a frame
    // so that the stored values can be read straight after.
    static void resized(int w, int h) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_RESIZED;
        e.window.data1 = w;
        e.window.data2 = h;
        SDL_PushEvent(&e);
        Step(1);
    }
};

TEST_F(WindowMemoryTest, KeepsTheWindowedSizeAndTheFullscreenStateAsTheyChange) {
    resized(1024, 768);
    EXPECT_EQ(saved(WindowMemory::kWidthKey), 1024);
    EXPECT_EQ(saved(WindowMemory::kHeightKey), 768);
    resized(200, 100);  // smaller than any window the game lays out for: not kept
    EXPECT_EQ(saved(WindowMemory::kWidthKey), 1024);

    window_->SetFullScreen(true);
    Step(2);
    EXPECT_EQ(saved(WindowMemory::kFullscreenKey), 1);
    resized(1920, 1080);  // the display's size while fullscreen is not the windowed size
    EXPECT_EQ(saved(WindowMemory::kWidthKey), 1024);
    EXPECT_EQ(saved(WindowMemory::kHeightKey), 768);
    window_->SetFullScreen(false);
    Step(2);
    EXPECT_EQ(saved(WindowMemory::kFullscreenKey), 0);
}

TEST(WindowMemoryRestore, OpensAtASavedSizeInRangeAndOtherwiseAtTheDefault) {
    struct Case {
        int w, h, full;  // -1: not saved
        int wantW, wantH;
        bool wantFull;
    };
    const Case cases[] = {
        {-1, -1, -1, 1280, 720, false},   // first start
        {1024, 768, 0, 1024, 768, false},  //
        {1680, 720, 1, 1680, 720, true},   // 21:9, fullscreen
        {100, 720, -1, 1280, 720, false},  // too narrow
        {1280, 99999, -1, 1280, 720, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " full " << c.full);
        PlayerPrefs::DeleteAll();
        // A -1 leaves the key out of the store, so Restore meets a missing value rather than a
        // stored -1.
        if (c.w >= 0) PlayerPrefs::SetInt(WindowMemory::kWidthKey, c.w);
        if (c.h >= 0) PlayerPrefs::SetInt(WindowMemory::kHeightKey, c.h);
        if (c.full >= 0) PlayerPrefs::SetInt(WindowMemory::kFullscreenKey, c.full);
        WindowOptions o;
        WindowMemory::Restore(o);
        EXPECT_EQ(o.width, c.wantW);
        EXPECT_EQ(o.height, c.wantH);
        EXPECT_EQ(o.fullscreen, c.wantFull);
    }
    PlayerPrefs::DeleteAll();
}

// The whole way: what one run keeps, the next start opens with (its last frame's size shows it).
TEST(WindowMemoryRestart, TheNextStartOpensAtTheKeptSizeOrFullscreen) {
    std::vector<std::string> env;
    if (!std::getenv("DISPLAY")) env.push_back("SDL_VIDEODRIVER=offscreen");
    // The process id keeps test processes running side by side out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("hm-window-memory-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // Returns the size of the run's picture, {0, 0} when no window can be opened here, and {-1,
    // -1} when the store or the picture cannot be read.
    auto run = [&](int w, int h, int full) -> std::pair<int, int> {
        if (!PlayerPrefs::Open(dir / "data" / "prefs.db")) {
            ADD_FAILURE() << "cannot open the store";
            return {-1, -1};
        }
        PlayerPrefs::SetInt(WindowMemory::kWidthKey, w);
        PlayerPrefs::SetInt(WindowMemory::kHeightKey, h);
        PlayerPrefs::SetInt(WindowMemory::kFullscreenKey, full);
        // The store is closed before the game starts, because the child is pointed at the same
        // data directory.
        PlayerPrefs::Close();
        const fs::path png = dir / "shot.png";
        // Without this, a run that writes no picture could be measured by the one before it.
        fs::remove(png);
        ProcessResult r = RunProcess(GameBinary(), {"--data-dir", (dir / "data").string(), "--max-frames", "8",
                                                   "--screenshot", png.string()}, env);
        if (r.exitCode == 2 && r.err.find("cannot open a window") != std::string::npos) return {0, 0};
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto t = Texture2D::Load(png);
        if (!t) return {-1, -1};
        return {t->width(), t->height()};
    };
    const auto windowed = run(1000, 750, 0);
    if (windowed.first == 0) GTEST_SKIP() << "no display and no offscreen video driver";
    EXPECT_EQ(windowed, std::make_pair(1000, 750));
    // The expected size is the desktop mode of the first display, so this half needs a real one
    // and is left out under the offscreen driver.
    if (std::getenv("DISPLAY")) {
        // Fullscreen takes the whole display, whatever the windowed size was.
        SDL_DisplayMode mode{};
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
        EXPECT_EQ(run(1000, 750, 1), std::make_pair(mode.w, mode.h));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hm::test

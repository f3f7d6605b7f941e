// The harrowmere command line and what a headless run writes at exit.
#include <chrono>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include "platform/app/CommandLine.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

const SceneChoices kScenes = {{"Splash", "MainMenu", "VehicalSelection", "Level Selection", "Game", "Gameplay_city"},
                              "Game", "Gameplay_city"};

// Puts the program name in front, as a real argv has it, so argc is one more than the number of
// options. The pointers borrow from args, which is held by value and so outlives the parser call.
ParseResult parse(std::vector<std::string> args) {
    std::vector<const char*> argv{"harrowmere"};
    for (auto& a : args) argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), kScenes);
}

TEST(CommandLineParse, GoodOptionsAreTaken) {
    auto r = parse({"--headless", "--level", "21", "--fixed-step", "0.02", "--max-frames", "100", "--report", "-",
                    "--today", "2024-12-31", "--data-dir", "/tmp/x"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->level, 21);
    EXPECT_EQ(r.options->scene, "Game");
    EXPECT_DOUBLE_EQ(r.options->fixedStep, 0.02);
    EXPECT_EQ(r.options->maxFrames, 100);
    EXPECT_EQ(r.options->report, "-");
    EXPECT_EQ(r.options->todayDay, 31);
    // A step may be written any plain decimal way.
    for (const char* step : {".5", "1", "2.5e-2"}) EXPECT_TRUE(parse({"--fixed-step", step}).options) << step;
    EXPECT_EQ(parse({"--max-frames", "0"}).options->maxFrames, 0);
    EXPECT_EQ(parse({"--scene", "Level Selection"}).options->scene, "Level Selection");
    // The practice farm is played like a level, though it has no index.
    auto practice = parse({"--scene", "Gameplay_city", "--autopilot"});
    ASSERT_TRUE(practice.options) << practice.error;
    EXPECT_TRUE(practice.options->autopilot);
}

TEST(CommandLineParse, BadOptionsGiveOneLineAndExitCode2) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--level", "22"},
        {"--level", "-1"},
        {"--level", "two"},
        {"--scene", "Nowhere"},
        {"--scene", "MainMenu", "--level", "3"},
        {"--fixed-step", "0"},
        {"--fixed-step", "-0.1"},
        {"--max-frames", "-5"},
        {"--today", "2023-02-29"},
        {"--today", "yesterday"},
        {"--input-script", "/nonexistent/script.jsonl"},
        {"--screenshot", "/tmp/shot.jpg"},
        {"--until-level-end"},
        {"--scene", "MainMenu", "--autopilot"},
        // Numbers and dates are read whole: nothing empty, no hex, nothing after the value.
        {"--level", ""},
        {"--level", "0x5"},
        {"--level", "5abc"},
        {"--level", " 5"},
        {"--level", "+5"},
        {"--level", "5.0"},
        {"--max-frames", ""},
        {"--max-frames", "0x10"},
        {"--max-frames", "1e3"},
        {"--max-frames", "99999999999999999999"},
        {"--max-frames", "-1"},
        {"--fixed-step", ""},
        {"--fixed-step", "0x1p-4"},
        {"--fixed-step", "0.02s"},
        {"--fixed-step", "inf"},
        {"--fixed-step", "-nan"},
        {"--today", ""},
        {"--today", "2024-01-05 "},
        {"--today", "2024-1-05"},
    };
    for (auto& args : bad) {
        auto r = parse(args);
        std::string joined;
        for (auto& a : args) joined += a + " ";
        EXPECT_FALSE(r.options) << joined;
        EXPECT_EQ(r.exitCode, 2) << joined;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined << ": " << r.error;
        EXPECT_EQ(r.error.rfind("harrowmere: ", 0), 0u) << r.error;
    }
}

// XDG_DATA_HOME counts only as an absolute path; a relative one is ignored, as the XDG rules say.
TEST(CommandLineParse, TheDefaultDataDirFollowsTheXdgRules) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keep = oldXdg ? oldXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        const char* xdg;  // nullptr: unset
        fs::path want;
    };
    const Case cases[] = {
        {"/srv/data", "/srv/data/harrowmere"},
        {"relative/data", fs::path(home) / ".local/share/harrowmere"},
        {"./data", fs::path(home) / ".local/share/harrowmere"},
        {"", fs::path(home) / ".local/share/harrowmere"},
        {nullptr, fs::path(home) / ".local/share/harrowmere"},
    };
    for (const Case& c : cases) {
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(DefaultDataDir(), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// Takes in the century rule: 2000 divides by 400 and has a 29 February, while 1900 divides by 100
// but not by 400 and has none.
TEST(CommandLineParse, LeapDays) {
    EXPECT_TRUE(parse({"--today", "2024-02-29"}).options);
    EXPECT_TRUE(parse({"--today", "2000-02-29"}).options);
    EXPECT_FALSE(parse({"--today", "1900-02-29"}).options);
}

// Gives each test its own data dir, named from the process id and the test name, and removes it
// before and after. SetUp does not create it, so a test that puts its own files there must create
// it first.
class HeadlessRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hm-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Adds --data-dir itself, so callers leave it out; that keeps a run from touching a player's
    // real save.
    test::ProcessResult run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(dir.string());
        return test::RunProcess(test::GameBinary(), args);
    }
};

TEST_F(HeadlessRun, TheReportHasEveryField) {
    const auto t0 = std::chrono::steady_clock::now();
    auto r = run({"--headless", "--max-frames", "10", "--report", "-"});
    const double runMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    for (const char* k : {"scene", "level", "outcome", "coins", "unlockedlevel", "frames", "game_seconds",
                          "wall_seconds", "time_scale", "objectives_met"})
        EXPECT_TRUE(j.contains(k)) << k;
    EXPECT_EQ(j["scene"], "Splash");
    EXPECT_EQ(j["frames"], 10);
    EXPECT_EQ(j["outcome"], "running");
    EXPECT_NEAR(j["game_seconds"].get<double>(), 10.0 / 60.0, 1e-4);
    // The frame figures are measured: positive times, p99 at or above p50, a start-up that
    // includes the first frame, and nothing drawn without a window.
    const double p50 = j.at("frame_ms_p50").get<double>(), p99 = j.at("frame_ms_p99").get<double>();
    EXPECT_GT(p50, 0.0);
    EXPECT_GE(p99, p50);
    // The intervals add up to the frames' part of the run, no more.
    const double mean = j.at("frame_ms_mean").get<double>();
    EXPECT_GT(mean, 0.0);
    EXPECT_LE(mean * 10.0, j.at("wall_seconds").get<double>() * 1000.0 + 1e-6);
    EXPECT_GT(j.at("cpu_ms_p99").get<double>(), 0.0);
    // Headless frames do not wait: each interval is the frame's own work.
    EXPECT_GT(j.at("work_ms_p50").get<double>(), 0.0);
    EXPECT_LE(j.at("work_ms_p50").get<double>(), p50);
    EXPECT_GT(j.at("process_cpu_ms_p99").get<double>(), 0.0);
    EXPECT_GT(j.at("startup_ms").get<double>(), p50);
    // The process start time comes from the kernel in whole clock ticks, so start-up may read
    // up to one tick longer than the run as this test times it.
    EXPECT_LT(j.at("startup_ms").get<double>(), runMs + 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
    EXPECT_EQ(j.at("draw_calls_max"), 0);
    EXPECT_EQ(j.at("triangles_max"), 0);
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    EXPECT_TRUE(fs::exists(dir / "harrowmere.log"));
}

// A headless run opens no window and no audio device: the loader maps neither SDL2 nor OpenAL
// (nor what they bring) into it, at start or later.
TEST_F(HeadlessRun, LoadsNeitherTheWindowNorTheSoundLibraries) {
    fs::create_directories(dir);
    const fs::path log = dir / "loader";
    auto r = test::RunProcess(test::GameBinary(),
                              {"--headless", "--level", "0", "--autopilot", "--max-frames", "30", "--data-dir", dir.string()},
                              {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string loaded;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("loader", 0) == 0) {
            std::ifstream in(e.path());
            loaded.append(std::istreambuf_iterator<char>(in), {});
        }
    ASSERT_NE(loaded.find("libstdc++"), std::string::npos) << "the loader's log was not written";
    for (const char* lib : {"libSDL2", "libopenal", "libX11", "libpulse", "libasound"})
        EXPECT_EQ(loaded.find(lib), std::string::npos) << lib << " was loaded";
}

TEST_F(HeadlessRun, TheSceneDumpListsObjectsWithPaths) {
    const fs::path dump = dir / "dump.json";
    // An output path whose directory does not exist is refused by the parser, so the directory has
    // to be there before the game starts.
    fs::create_directories(dir);
    auto r = run({"--headless", "--scene", "MainMenu", "--max-frames", "2", "--dump-scene", dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["scene"], "MainMenu");
    // Must hold before element 0 is read below.
    ASSERT_FALSE(j["objects"].empty());
    const auto& o = j["objects"][0];
    for (const char* k : {"path", "name", "tag", "active", "activeSelf", "position", "components"})
        EXPECT_TRUE(o.contains(k)) << k;
}

TEST_F(HeadlessRun, AnUnknownOptionPrintsOneLineAndExits2) {
    auto r = run({"--headless", "--frobnicate"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty());
    ASSERT_FALSE(r.err.empty());
    // The first newline is also the last character, which means exactly one finished line. The
    // check for empty output above matters because size() - 1 would wrap around on an empty
    // string.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST_F(HeadlessRun, ASignalEndsTheRunCleanlyWithItsReport) {
    for (int sig : {SIGTERM, SIGINT}) {
        // The signal number is in the name so that the second pass cannot read the report left by
        // the first.
        const fs::path report = dir / ("report-" + std::to_string(sig) + ".json");
        fs::create_directories(dir);
        // No --max-frames is passed, so the signal is what ends this run. RunProcess is called
        // directly because the fixture's run() has no way to pass a signal.
        auto r = test::RunProcess(test::GameBinary(),
                                  {"--headless", "--report", report.string(), "--data-dir", dir.string()}, {}, 700, sig);
        EXPECT_EQ(r.exitCode, 0) << "signal " << sig << ": " << r.err;
        std::ifstream in(report);
        ASSERT_TRUE(in) << "no report after signal " << sig;
        auto j = nlohmann::json::parse(in);
        EXPECT_GT(j["frames"].get<int>(), 0);
    }
}

TEST_F(HeadlessRun, AFreshGameStartsOnTheSplashAndWaitsForTheTermsToBeAnswered) {
    // SetUp removed the data dir, so no earlier answer to the terms can be on disk.
    auto r = run({"--headless", "--max-frames", "200", "--fixed-step", "0.05", "--report", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 10 s of frames: nothing moves on until the player answers the terms panel.
    EXPECT_EQ(nlohmann::json::parse(r.out)["scene"], "Splash");
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// Paths from the command line: each names a regular file (or one that can be created), and an
// empty value is refused; the reason fits in one line.
TEST(CommandLinePaths, EveryPathOptionIsChecked) {
    const fs::path dir = fs::temp_directory_path() / ("hm-paths-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    // Opening a FIFO for reading normally blocks until a writer appears, so the path's type has to
    // be checked without waiting on such an open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(dir / "script.jsonl") << "{\"frame\": 1, \"key\": \"C\", \"action\": \"down\"}\n";
    // Plays two parts: as a --data-dir it is refused for not being a directory, and as a
    // --dump-scene target it is accepted, since an existing regular file may be overwritten.
    std::ofstream(dir / "plain") << "x";
    struct Case {
        std::vector<std::string> args;
        // A piece of the message, not all of it. Where it is just the option name, as for a
        // directory given as a file, the wording of the reason is left open.
        const char* expect;
    };
    // Inputs must be existing regular files, while outputs need an existing parent directory and
    // may not be devices or directories. The last case names one file as both script and
    // recording, which would destroy the script while it is being played.
    const std::vector<Case> bad = {
        {{"--input-script", dir.string()}, "--input-script: " },
        {{"--input-script", "/dev/zero"}, "is not a regular file"},
        {{"--input-script", fifo}, "is not a regular file"},
        {{"--input-script", ""}, "--input-script: needs a path"},
        {{"--data-dir", ""}, "--data-dir: needs a path"},
        {{"--data-dir", (dir / "plain").string()}, "is not a directory"},
        {{"--report", dir.string()}, "--report: " },
        {{"--report", ""}, "--report: needs a path"},
        {{"--dump-scene", (dir / "no" / "such" / "dump.json").string()}, "does not exist"},
        {{"--dump-scene", "/dev/null"}, "is not a regular file"},
        {{"--screenshot", ""}, "--screenshot: needs a path"},
        {{"--screenshot", (dir / "missing" / "shot.png").string()}, "does not exist"},
        {{"--record-input", ""}, "--record-input: needs a path"},
        {{"--record-input", dir.string()}, "--record-input: "},
        {{"--record-input", "/dev/null"}, "is not a regular file"},
        {{"--input-script", (dir / "script.jsonl").string(), "--record-input", (dir / "script.jsonl").string()},
         "would overwrite the --input-script"},
    };
    for (auto& c : bad) {
        auto r = parse(c.args);
        std::string joined;
        for (auto& a : c.args) joined += "'" + a + "' ";
        EXPECT_FALSE(r.options) << joined;
        EXPECT_EQ(r.exitCode, 2) << joined;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << joined << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
    }
    // The same rules from the accepting side: new.json, shot.png and recorded.jsonl do not exist
    // yet but their directory does, and "plain" is already there.
    auto good = parse({"--input-script", (dir / "script.jsonl").string(), "--report", (dir / "new.json").string(),
                       "--dump-scene", (dir / "plain").string(), "--screenshot", (dir / "shot.png").string(),
                       "--record-input", (dir / "recorded.jsonl").string()});
    EXPECT_TRUE(good.options) << good.error;
    fs::remove_all(dir);
}

// The real binary on the same faults: one line, exit 2, no abort and no hang; a screenshot that
// cannot be written at exit ends with 1, like the report and the dump.
TEST(CommandLinePaths, TheGameRefusesBadPathsAndFailsOnAnUnwritableScreenshot) {
    const fs::path dir = fs::temp_directory_path() / ("hm-paths-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& script : {dir.string(), std::string("/dev/zero"), fifo}) {
        auto r = test::RunProcess(test::GameBinary(), {"--headless", "--data-dir", (dir / "data").string(),
                                                       "--max-frames", "2", "--input-script", script});
        EXPECT_EQ(r.exitCode, 2) << script << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << script << ": " << r.err;
    }
    // A recording that cannot be made stops the run before it starts, in one line.
    auto rec = test::RunProcess(test::GameBinary(), {"--headless", "--data-dir", (dir / "data").string(), "--max-frames",
                                                     "2", "--record-input", "/proc/harrowmere-input.jsonl"});
    EXPECT_EQ(rec.exitCode, 2) << rec.err;
    EXPECT_EQ(std::count(rec.err.begin(), rec.err.end(), '\n'), 1) << rec.err;
    EXPECT_NE(rec.err.find("--record-input"), std::string::npos) << rec.err;
    // In a window (SDL's offscreen driver): /proc takes no new files.
    auto r = test::RunProcess(test::GameBinary(),
                              {"--data-dir", (dir / "data").string(), "--scene", "MainMenu", "--max-frames", "3",
                               "--screenshot", "/proc/harrowmere-shot.png"},
                              {"SDL_VIDEODRIVER=offscreen"});
    if (r.err.find("cannot open a window") == std::string::npos) {
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("harrowmere: --screenshot: /proc/harrowmere-shot.png cannot be written"), std::string::npos)
            << r.err;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hm

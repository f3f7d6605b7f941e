// The harrowmere command line and what a headless run writes at exit.
#include <chrono>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <csignal>
#include <unistd.h>

#include "platform/app/CommandLine.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

const std::vector<std::string> kScenes = {"Splash", "MainMenu", "VehicalSelection", "Level Selection", "Game"};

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
    EXPECT_EQ(parse({"--scene", "Level Selection"}).options->scene, "Level Selection");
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

TEST(CommandLineParse, LeapDays) {
    EXPECT_TRUE(parse({"--today", "2024-02-29"}).options);
    EXPECT_TRUE(parse({"--today", "2000-02-29"}).options);
    EXPECT_FALSE(parse({"--today", "1900-02-29"}).options);
}

class HeadlessRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hm-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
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
    EXPECT_GT(j.at("cpu_ms_p99").get<double>(), 0.0);
    EXPECT_GT(j.at("startup_ms").get<double>(), p50);
    EXPECT_LT(j.at("startup_ms").get<double>(), runMs);
    EXPECT_EQ(j.at("draw_calls_max"), 0);
    EXPECT_EQ(j.at("triangles_max"), 0);
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    EXPECT_TRUE(fs::exists(dir / "harrowmere.log"));
}

TEST_F(HeadlessRun, TheSceneDumpListsObjectsWithPaths) {
    const fs::path dump = dir / "dump.json";
    fs::create_directories(dir);
    auto r = run({"--headless", "--scene", "MainMenu", "--max-frames", "2", "--dump-scene", dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["scene"], "MainMenu");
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
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST_F(HeadlessRun, ASignalEndsTheRunCleanlyWithItsReport) {
    for (int sig : {SIGTERM, SIGINT}) {
        const fs::path report = dir / ("report-" + std::to_string(sig) + ".json");
        fs::create_directories(dir);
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
    auto r = run({"--headless", "--max-frames", "200", "--fixed-step", "0.05", "--report", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 10 s of frames: nothing moves on until the player answers the terms panel.
    EXPECT_EQ(nlohmann::json::parse(r.out)["scene"], "Splash");
}

}  // namespace
}  // namespace hm

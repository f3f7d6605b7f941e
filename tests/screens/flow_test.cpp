// The whole front end in the game itself: a fresh install from the splash screen to the first
// level in a bought paint scheme, then that level completed.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/prefs/PlayerPrefs.h"
#include "support/Process.h"

namespace hm {
namespace {

nlohmann::json lastJson(const std::string& out) { return nlohmann::json::parse(out.substr(out.find('{'))); }

const nlohmann::json* component(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    for (auto& o : dump["objects"])
        if (o["path"] == path)
            for (auto& c : o["components"])
                if (c["type"] == type) return &c;
    return nullptr;
}

TEST(FirstRun, FromTheSplashToLevelOneInABoughtSchemeThenLevelOneCompleted) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("frontend_first_run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string scripts = std::string(HM_SOURCE_DIR) + "/tests/screens/";
    const std::string data = (dir / "data").string(), dump = (dir / "dump.json").string();

    // Accept the terms, claim 500, buy the tractor's blue (500) in the garage, pick level 1.
    auto r = test::RunProcess(test::GameBinary(),
                              {"--headless", "--data-dir", data, "--input-script", scripts + "first_run.jsonl",
                               "--max-frames", "2100", "--today", "2026-03-10", "--report", "-", "--dump-scene", dump});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto report = lastJson(r.out);
    EXPECT_EQ(report["scene"], "Game");
    EXPECT_EQ(report["level"], 0);
    EXPECT_EQ(report["coins"], 0);
    EXPECT_EQ(report["unlockedlevel"], 1);
    nlohmann::json scene;
    std::ifstream(dump) >> scene;
    const nlohmann::json* paint = component(scene, "Tractor/Paint", "MeshRenderer");
    ASSERT_TRUE(paint);
    EXPECT_EQ((*paint)["material"], "Paint Blue");

    ASSERT_TRUE(PlayerPrefs::Open(dir / "data" / "prefs.db"));
    EXPECT_EQ(PlayerPrefs::GetInt("money", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Tractor1", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Tractor2", -1), 1000);
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TermsShown", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("dayno", -1), 1);
    PlayerPrefs::Close();

    // On the same saved progress, the built-in driver plays level 1 to its end.
    r = test::RunProcess(test::GameBinary(), {"--headless", "--data-dir", data, "--level", "0", "--autopilot",
                                              "--until-level-end", "--max-frames", "20000", "--report", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    report = lastJson(r.out);
    EXPECT_EQ(report["outcome"], "completed");
    EXPECT_EQ(report["unlockedlevel"], 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm

// The autopilot plays the opening levels headless, through the real game binary, and the
// saved progress shows the unlock and the coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "content/LevelData.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

class Campaign : public ::testing::TestWithParam<int> {};

TEST_P(Campaign, TheAutopilotCompletesTheLevelWithinItsClock) {
    const int level = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("hm-campaign-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    fs::remove_all(dir);
    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    PlayerPrefs::SetInt("unlockedlevel", level + 1);
    PlayerPrefs::SetInt("money", 0);
    PlayerPrefs::Close();

    auto r = test::RunProcess(test::GameBinary(), {"--headless", "--level", std::to_string(level), "--autopilot",
                                                   "--until-level-end", "--max-frames", "40000", "--report", "-",
                                                   "--data-dir", dir.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["outcome"], "completed") << r.out;
    EXPECT_EQ(report["level"], level);
    EXPECT_EQ(report["objectives_met"], 2);

    std::string err;
    ASSERT_TRUE(content::LevelData::Load(content::LevelData::DefaultPath(), &err)) << err;
    const float limit = content::LevelData::level(level)->timeLimit;
    const double used = report["game_seconds"].get<double>();
    EXPECT_LT(used, limit * 0.7) << "the autopilot should finish with 30% of the clock left";

    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), level + 2);
    // 100 per objective step and 10 per waypoint reached on the way.
    const int money = PlayerPrefs::GetInt("money");
    EXPECT_GE(money, 200);
    EXPECT_EQ(money, report["coins"].get<int>());
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(OpeningLevels, Campaign, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace hm

// The autopilot plays the opening levels headless, through the real game binary, and the
// saved progress shows the unlock and the coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "content/LevelData.h"
#include "platform/prefs/PlayerPrefs.h"
#include "autopilot/Autopilot.h"
#include "controls/PlayerDriver.h"
#include "core/LeveLManager.h"
#include "farming/LevelScripts.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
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
    std::string err;
    ASSERT_TRUE(content::LevelData::Load(content::LevelData::DefaultPath(), &err)) << err;
    const auto& script = content::LevelData::level(level)->script;
    ASSERT_TRUE(script);
    // Steps each script meets on its way: mount and work; the gate, mount, the field and work;
    // mount, spray and reach the shop; the trolley and two targets; the route home.
    const int steps = script->type == "L1_Script"         ? 2
                      : script->type == "Return_Farm"     ? 1
                      : script->type == "HalfFeild"       ? 1
                      : script->type == "Level1"          ? 4
                      : script->type == "Tutorial_Script" ? 5  // the guided part opened by the level, its three steps, the field
                                                          : 3;
    EXPECT_EQ(report["objectives_met"], steps);

    const float limit = content::LevelData::level(level)->timeLimit;
    const double used = report["game_seconds"].get<double>();
    EXPECT_LT(used, limit * 0.7) << "the autopilot should finish with 30% of the clock left";

    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), level + 2);
    // 100 per objective step met in play (not those the level opens with) and 10 per waypoint.
    const int money = PlayerPrefs::GetInt("money");
    EXPECT_GE(money, 100 * (steps - static_cast<int>(script->presetObjectives.size())));
    EXPECT_EQ(money, report["coins"].get<int>());
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

// The HUD's button hands the tractor over part way through and it finishes from there.
class AutoButton : public test::GameSceneTest {};

TEST_F(AutoButton, HandsTheTractorOverAndBack) {
    GameManager* gm = LoadGame(1);
    Step();
    auto* car = gm->playerVehicles[0]->GetComponent<VehicleController>();
    ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
    ASSERT_TRUE(Input::Click("HUD/Banners/Banner0/Ok"));
    // The player drives a little first.
    Play({"\"axis\": \"Vertical\", \"value\": 1.0, \"frames\": 90"});
    Step(90);
    ASSERT_TRUE(Input::Click("HUD/Auto"));
    EXPECT_EQ(scene().Find("HUD/Auto/Label")->GetComponent<Text>()->text, "AUTO ON");
    auto* player = gm->playerVehicles[0]->GetComponent<PlayerDriver>();
    ASSERT_NE(player, nullptr);
    Step(60);
    EXPECT_FALSE(player->enabled()) << "the autopilot holds the tractor";
    EXPECT_GT(car->speed(), 0.5f) << "and drives it";
    ASSERT_TRUE(Input::Click("HUD/Auto"));
    Step();
    EXPECT_TRUE(player->enabled()) << "taken back, the tractor listens to the player again";
    Play({"\"axis\": \"Vertical\", \"value\": -1.0, \"frames\": 5"});
    Step(3);
    EXPECT_LT(car->controls.throttle, -0.5f) << "the player's stick reaches the controls";
    ASSERT_TRUE(Input::Click("HUD/Auto"));
    for (int i = 0; i < 60 * 200 && std::string(LeveLManager::Outcome()) == "running"; ++i) Step();
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

// A Level1 level restarted right after its start gate: the fresh play waits for the gate
// again, and the autopilot still wins it.
TEST_F(AutoButton, ALevelWithAStartGateCompletesAfterARestart) {
    Autopilot::fromStart = true;
    LoadGame(5);
    auto script = [] { return FindObjectOfType<Level1>(); };
    for (int i = 0; i < 60 * 120 && !(script() && script()->Objectives[0]); ++i) Step();
    ASSERT_TRUE(script()->Objectives[0]) << "through the gate before the restart";
    ASSERT_EQ(Level1::checkTriggers, 1);
    LeveLManager::instance()->OnRestartClick(false);
    Step(2);
    ASSERT_NE(script(), nullptr);
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_FALSE(script()->Objectives[0]) << "the restarted level counts its gate only once crossed again";
    bool gateAgain = false;
    for (int i = 0; i < 60 * 240 && std::string(LeveLManager::Outcome()) == "running"; ++i) {
        Step();
        gateAgain = gateAgain || (script() && script()->Objectives[0]);
    }
    Autopilot::fromStart = false;
    EXPECT_TRUE(gateAgain);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

INSTANTIATE_TEST_SUITE_P(ScriptedLevels, Campaign, ::testing::Values(0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace hm

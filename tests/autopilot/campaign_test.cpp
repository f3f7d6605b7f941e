// The autopilot plays the opening levels headless, through the real game binary, and the
// saved progress shows the unlock and the coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "loaders/LevelData.h"
#include "platform/prefs/PlayerPrefs.h"
#include "autopilot/Autopilot.h"
#include "controls/PlayerDriver.h"
#include "core/LeveLManager.h"
#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScripts.h"
#include "guidance/PathSystem.h"
#include "hud/VHUD_Managera.h"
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
    // Steps each script meets on its way, and what they pay: mount and work; the gate, mount,
    // the field and work; mount, spray and reach the shop; the trolley and two targets; the
    // route home; the harvest, the trolley and two targets (paying more each time); the wheat
    // harvest (paying nothing); the half field; the guided drive (the level opens its guided
    // part, the three steps and the field pay).
    struct Pays {
        const char* type;
        int steps, coins;
    };
    const Pays kPays[] = {{"L1_Script", 2, 200},  {"Return_Farm", 1, 100}, {"Level1", 4, 400},
                          {"Spraying_Level", 3, 300}, {"L10_Script", 3, 300}, {"L7_Script", 4, 1000},
                          {"DefaultScript", 1, 0},
                          {"HalfFeild", 1, 100}, {"Tutorial_Script", 5, 400}};
    const Pays* pays = nullptr;
    for (const Pays& p : kPays)
        if (script->type == p.type) pays = &p;
    ASSERT_NE(pays, nullptr) << script->type;
    const int steps = pays->steps;
    EXPECT_EQ(report["objectives_met"], steps);

    const float limit = content::LevelData::level(level)->timeLimit;
    EXPECT_FLOAT_EQ(report["time_limit"].get<float>(), limit);
    const double left = report["time_left"].get<double>();
    EXPECT_GE(left, limit * 0.3) << "the autopilot should finish with 30% of the clock left";
    // The clock ran from the start, standing only while a banner held the controls (the
    // autopilot reads each for a moment) and in the second between the goal and its panel.
    const double ran = limit - report["game_seconds"].get<double>();
    EXPECT_GE(left, ran - 0.05) << "the clock never runs ahead of the game";
    EXPECT_LE(left, ran + 6.0) << "it stands only under banners and after the goal";

    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), level + 2);
    // What the steps pay and 10 per waypoint reached on the way.
    const int money = PlayerPrefs::GetInt("money");
    EXPECT_GE(money, pays->coins);
    EXPECT_EQ((money - pays->coins) % 10, 0) << money;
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

// Level index 16 wants the sprayer; a player hitched another implement first and then handed
// over to AUTO: it drops the wrong one clear of every pick-up point, hitches the sprayer and
// wins the level.
TEST_F(AutoButton, FinishesTheSprayingLevelAfterTheWrongImplementWasHitched) {
    for (MachineType wrong : {MachineType::Plaining_Machine, MachineType::Watering_Machine, MachineType::Trolly}) {
        SCOPED_TRACE(MachineName(wrong));
        GameManager* gm = LoadGame(16);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        ASSERT_TRUE(Input::Click("HUD/Banners/Banner0/Ok"));
        SceneObject* tractor = gm->playerVehicles[0].get();
        auto* fm = tractor->GetComponent<Farm_Machinery>();
        // Driven into the wrong implement's point, as a player does.
        SceneObject* point = gm->playerTools[static_cast<size_t>(static_cast<int>(wrong) - 2)].get();
        tractor->transform().setPosition(point->transform().position() + Vec3(0, 0.3f, 0));
        Step(10);
        ASSERT_EQ(fm->_machineType, wrong);
        ASSERT_TRUE(Input::Click("HUD/Auto"));
        for (int i = 0; i < 60 * 190 && std::string(LeveLManager::Outcome()) == "running"; ++i) Step();
        EXPECT_STREQ(LeveLManager::Outcome(), "completed");
        // Wherever the wrong implement was left, it is clear of every pick-up point.
        for (auto& other : gm->playerTools)
            if (other.get() != point && other->activeInHierarchy())
                EXPECT_GT(glm::distance(other->transform().position(), point->transform().position()), 5.0f) << other->name;
    }
}

// The player hitched the sprayer level index 16 wants, dropped it with Mount (it stands held
// behind the tractor, which has not been clear of it yet) and handed over: AUTO drives clear,
// comes back into it, hitches it and wins the level.
TEST_F(AutoButton, RehitchesTheImplementThePlayerJustDropped) {
    GameManager* gm = LoadGame(16);
    Step();
    ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
    Step();
    ASSERT_TRUE(Input::Click("HUD/Banners/Banner0/Ok"));
    SceneObject* tractor = gm->playerVehicles[0].get();
    auto* fm = tractor->GetComponent<Farm_Machinery>();
    SceneObject* point = gm->playerTools[ImplementSlot(MachineType::Spraying_Machine)].get();
    tractor->transform().setPosition(point->transform().position() + Vec3(0, 0.3f, 0));
    Step(10);
    ASSERT_EQ(fm->_machineType, MachineType::Spraying_Machine);
    VHUD_Managera::instance()->controlMessage();  // the banner the hitch posted, read
    Play({R"("key": "E", "action": "down")", R"("key": "E", "action": "up")"});
    Step(2);
    ASSERT_FALSE(fm->isMounted);
    ASSERT_TRUE(point->GetComponent<Farm_Machinery_Parts>()->heldFor(tractor->transform()));
    ASSERT_TRUE(Input::Click("HUD/Auto"));
    for (int i = 0; i < 60 * 190 && std::string(LeveLManager::Outcome()) == "running"; ++i) Step();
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

// The harvest levels: the autopilot takes the seat the script hands it, harvests with that
// harvester, and follows the switch of vehicles the script makes at the harvest's end (the wheat
// harvest ends the level in the wheat harvester: there is no corn stage to hand over to).
struct HarvestRun {
    const char* name;
    int level, harvester, after;  // the vehicle harvesting, the one driven once it is done
    bool route;                   // the harvester follows its gates to the field
    bool afterDrives;             // the vehicle after the harvest has driving to do
};

class HarvestLevels : public test::GameSceneTest, public ::testing::WithParamInterface<HarvestRun> {};

TEST_P(HarvestLevels, TheAutopilotHarvestsWithTheHarvesterTheScriptHandsIt) {
    const HarvestRun& c = GetParam();
    Autopilot::fromStart = true;
    GameManager* gm = LoadGame(c.level);
    auto at = [&](int v) { return gm->playerVehicles[static_cast<size_t>(v)]->transform().position(); };
    const Vec3 harvesterFrom = at(c.harvester), afterFrom = at(c.after);
    auto* script = FindObjectOfType<LevelScriptBase>();
    ASSERT_NE(script, nullptr);
    auto harvested = [&] { return script->Objectives[0]; };
    for (int i = 0; i < 60 * 200 && !harvested(); ++i) Step();
    ASSERT_TRUE(harvested());
    Field_Controller* field = c.harvester == 1 ? script->_wheatField.get() : script->_cornField.get();
    EXPECT_GE(field->CurrentProgress, script->fieldGoal());
    EXPECT_GT(glm::distance(at(c.harvester), harvesterFrom), 30.0f) << "the harvester drove to the field";
    if (c.after != c.harvester) {
        EXPECT_LT(glm::distance(at(c.after), afterFrom), 1.0f) << "the other vehicle waited";
    }
    if (c.route) EXPECT_GE(PathSystem::currpoint, PathSystem::temp) << "through every gate of the harvester's route";
    for (int i = 0; i < 60 * 200 && std::string(LeveLManager::Outcome()) == "running"; ++i) Step();
    Autopilot::fromStart = false;
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_EQ(GameManager::vehicle, c.after);
    if (c.afterDrives) EXPECT_GT(glm::distance(at(c.after), afterFrom), 20.0f) << "then the next vehicle drove on";
}

INSTANTIATE_TEST_SUITE_P(Harvests, HarvestLevels,
                         ::testing::Values(HarvestRun{"CornThenTheTrolley", 6, 2, 0, false, true},
                                           HarvestRun{"WheatAlone", 17, 1, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryLevel, Campaign, ::testing::Range(0, content::LevelData::kLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace hm

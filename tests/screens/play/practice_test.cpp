// The practice farm: one environment with the free-drive script, every implement in the yard,
// a field in each crop state and an hour on the clock. The tractor hitches each implement in
// turn and works the field that waits for it; nothing ends the level; the pause panel leads out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <unistd.h>

#include "autopilot/Autopilot.h"
#include "screens/play/GameScene.h"
#include "screens/practice/PracticeScene.h"
#include "loaders/LevelData.h"
#include "controls/PlayerDriver.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScripts.h"
#include "hud/FieldProgress.h"
#include "services/SettingPanel.h"
#include "hud/GoalHelp.h"
#include "hud/VHUD_Managera.h"
#include "farming/Crop_Entities.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"
#include "guidance/Guide.h"
#include "support/GameFixture.h"
#include "support/Process.h"

namespace hm {
namespace {

class PracticeFarm : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    SceneObject* tractor = nullptr;
    Farm_Machinery* fm = nullptr;
    VehicleController* car = nullptr;

    void open(int levelIndex) {
        GameManager::levels = levelIndex;
        Load([](Scene& s) { content::BuildPracticeScene(s); }, "Gameplay_city");
        gm = GameManager::instance();
        ASSERT_NE(gm, nullptr);
        tractor = gm->playerVehicles[0].get();
        fm = tractor->GetComponent<Farm_Machinery>();
        car = tractor->GetComponent<VehicleController>();
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
        Step(40);  // past the fields' preparation
    }
    SceneObject* pointOf(MachineType t) const { return gm->playerTools[static_cast<size_t>(static_cast<int>(t) - 2)].get(); }
    // Drives into the implement's point from in front of it; one carried there is dropped with
    // "Mount", as the note says (the banner a hitch posts acknowledged first).
    void hitch(MachineType t) {
        const Vec3 at = pointOf(t)->transform().position();
        tractor->transform().SetPositionAndRotation(at + Vec3(0, 0.3f, 12), QuatFromEuler({0, 180, 0}));
        Step(5);
        tractor->transform().setPosition(at + Vec3(0, 0.3f, 0));
        Step(5);
        if (fm->isMounted && fm->_machineType != t) {
            VHUD_Managera::instance()->controlMessage();
            Play({"\"button\": \"Mount\", \"action\": \"down\"", "\"button\": \"Mount\", \"action\": \"up\""});
            Step(2);
        }
    }
    std::vector<Field_Controller*> fields() const {
        std::vector<Field_Controller*> out;
        for (Field_Controller* f : FindObjectsOfType<Field_Controller>())
            if (f->gameObject().activeInHierarchy()) out.push_back(f);
        return out;
    }
    Field_Controller* fieldIn(CropStatus st) const {
        for (Field_Controller* f : fields())
            if (f->cropStatus == st) return f;
        return nullptr;
    }
    // One pass along the field's middle row at working speed.
    void pass(Field_Controller& f) {
        const Vec3 c = f.transform().position();
        float minX = 1e9f;
        for (int i = 0; i < f.transform().childCount(); ++i) minX = std::min(minX, f.transform().GetChild(i)->position().x);
        tractor->transform().SetPositionAndRotation({minX - 12.0f, 0.3f, c.z}, QuatFromEuler({0, 90, 0}));
        Step(20);
        PlayerDriver::Seat(*tractor, false);
        for (int i = 0; i < 60 * 12; ++i) {
            car->controls = {};
            if (car->speed() < 3.4f) car->controls.throttle = 0.6f;
            Step();
        }
        car->controls = VehicleControls::Braking();
        Step(60);
        PlayerDriver::Seat(*tractor, true);
    }
};

// The first banner names no part: the part it means glows alone, and the guide (pointer and
// arrow) points at its pick-up point.
TEST_F(PracticeFarm, TheImplementTheFirstBannerMeansGlowsAndIsPointedAt) {
    open(0);
    const MachineType asked = MachineType::Plaining_Machine;  // the practice farm's script asks for it
    for (int t = 2; t <= 7; ++t) {
        const auto kind = static_cast<MachineType>(t);
        auto* part = pointOf(kind)->GetComponent<Farm_Machinery_Parts>();
        ASSERT_TRUE(part && part->_particle) << MachineName(kind);
        EXPECT_EQ(part->_particle->activeSelf(), kind == asked) << MachineName(kind);
    }
    Guide* guide = Guide::instance();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->kind(), Guide::Kind::Pickup);
    EXPECT_EQ(guide->aim(), &pointOf(asked)->transform());
    EXPECT_TRUE(scene().Find("HUD/TargetPointer", true)->activeSelf());
}

// A new player is taken through the farm: each hitch names the field the implement works (the
// pointer's aim, the pill's figures), says to switch WORK on while it is off, and HELP says the
// same step.
TEST_F(PracticeFarm, AHitchNamesTheFieldItsImplementWorksAndTheGuideThePillAndHelpFollowIt) {
    open(0);
    const struct {
        MachineType implement;
        CropStatus field;
        const char* name;
    } cases[] = {
        {MachineType::Plaining_Machine, CropStatus::Cultivated, "Stubble field"},
        {MachineType::Plowing_Machine, CropStatus::Plained, "Cleared field"},
        {MachineType::Seeding_Machine, CropStatus::Plowed, "Plowed field"},
        {MachineType::Watering_Machine, CropStatus::SowedSeeds, "Sown field"},
        {MachineType::Spraying_Machine, CropStatus::Waterd, "Watered field"},
    };
    Text* banner = VHUD_Managera::instance()->banners[0].msg.get();
    SceneObject* pill = scene().Find("HUD/FieldProgress", true);
    ASSERT_TRUE(banner && pill);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hitch(c.implement);
        ASSERT_EQ(fm->_machineType, c.implement);
        Step(2);
        const std::string said = banner->text;
        EXPECT_NE(said.find(std::string(Guide::ImplementName(c.implement)) + " hitched: it works the " + c.name), std::string::npos)
            << said;
        EXPECT_EQ(said.find("switch WORK on") != std::string::npos, !fm->isReady) << said;
        if (!VHUD_Managera::instance()->checkMessage) ASSERT_TRUE(OkBanner());
        Step();
        Guide* guide = Guide::instance();
        ASSERT_EQ(guide->kind(), Guide::Kind::Field);
        Field_Controller* field = fieldIn(c.field);
        ASSERT_TRUE(field && guide->aim()->parent() == &field->transform());
        EXPECT_EQ(guide->place(), c.name) << "the pointer names the field the banner names";
        EXPECT_NE(GoalHelp::Line("tip").find(c.name), std::string::npos) << GoalHelp::Line("tip");
        // WORK on: the banner of the hitch stays, the help now says to drive over the field.
        if (!fm->isReady) ASSERT_TRUE(Input::Click("HUD/DrivingControls/Work"));
        Step(2);
        EXPECT_EQ(banner->text, said) << "switching WORK on posts nothing";
        EXPECT_NE(GoalHelp::Line("tip").find("Drive over all of it"), std::string::npos) << GoalHelp::Line("tip");
        EXPECT_TRUE(pill->activeSelf()) << "the field's share shows while it is worked";
        Text* figures = pill->transform().Find("Text")->gameObject().GetComponent<Text>();
        EXPECT_EQ(figures->text, "0% / 100%");
        field->countPatch();
        Step();
        EXPECT_EQ(figures->text, FieldProgress::Format(field->CurrentProgress, 100.0f));
    }
}

// The pill's figures stay on one line at either text size, up to "100% / 100%" (they broke
// after the slash), and readable.
TEST_F(PracticeFarm, ThePillsFiguresStayOnOneLine) {
    open(0);
    SceneObject* pill = scene().Find("HUD/FieldProgress", true);
    ASSERT_TRUE(pill);
    Text* figures = pill->transform().Find("Text")->gameObject().GetComponent<Text>();
    for (float scale : {SettingPanel::TextScaleFor(SettingPanel::Normal), SettingPanel::TextScaleFor(SettingPanel::Large)})
        for (const char* text : {"0% / 47%", "33% / 100%", "100% / 100%"}) {
            Text::SetTextScale(scale);
            figures->text = text;
            EXPECT_EQ(figures->layout().lineCount, 1) << text << " at " << scale;
            EXPECT_GE(figures->effectiveFontSize(), 22.0f) << text << " at " << scale;
        }
    Text::SetTextScale(1.0f);
}

// A field done says to drop its implement with Mount and which one to take next (that one
// glows, alone, and the pointer leads to it); an implement that fits no field says to drop it.
TEST_F(PracticeFarm, AFieldDoneOrAnImplementThatFitsNoneSaysToDropItAndWhichToTakeNext) {
    open(0);
    Text* banner = VHUD_Managera::instance()->banners[0].msg.get();
    const auto glows = [&](MachineType t) {
        auto* part = pointOf(t)->GetComponent<Farm_Machinery_Parts>();
        return part && part->_particle && part->_particle->activeSelf();
    };
    hitch(MachineType::Plaining_Machine);
    Step(2);
    if (!VHUD_Managera::instance()->checkMessage) ASSERT_TRUE(OkBanner());
    Field_Controller* stubble = fieldIn(CropStatus::Cultivated);
    ASSERT_TRUE(stubble);
    for (Crop_Entities* patch : stubble->gameObject().GetComponentsInChildren<Crop_Entities>()) patch->ChangeCondition();
    ASSERT_GE(stubble->CurrentProgress, 100.0f);
    Step(3);
    EXPECT_EQ(banner->text, "Stubble field done! Press Mount (E) to drop the Clearing Machine, then drive into the glowing "
                            "Plowing Machine: it works the Cleared field");
    EXPECT_EQ(GoalHelp::Line("tip"), "Now: " + banner->text);
    EXPECT_TRUE(glows(MachineType::Plowing_Machine));
    for (MachineType other : {MachineType::Seeding_Machine, MachineType::Trolly, MachineType::Spraying_Machine})
        EXPECT_FALSE(glows(other)) << MachineName(other);
    Guide* guide = Guide::instance();
    EXPECT_EQ(guide->kind(), Guide::Kind::Pickup);
    EXPECT_EQ(guide->aim(), &pointOf(MachineType::Plowing_Machine)->transform());
    // The trolley works no field: said so, with the way on.
    ASSERT_TRUE(OkBanner());
    hitch(MachineType::Trolly);
    ASSERT_EQ(fm->_machineType, MachineType::Trolly);
    Step(2);
    EXPECT_EQ(banner->text, "The Trolley works no field left here: press Mount (E) to drop it, then drive into the glowing "
                            "Plowing Machine: it works the Cleared field");
}

TEST_F(PracticeFarm, IsOneEnvironmentWithEveryImplementAFieldInEachStateAndAnHour) {
    open(0);
    auto* script = FindObjectOfType<Tractor_Tutorial_Script>();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->isActiveAndEnabled());
    EXPECT_EQ(FindObjectsOfType<LevelScriptBase>().size(), 1u) << "one environment, one script";
    EXPECT_EQ(script->_machineType, MachineType::Plaining_Machine);
    EXPECT_FLOAT_EQ(LeveLManager::instance()->timeLimit(), 3600.0f);
    for (int t = 2; t <= 7; ++t) EXPECT_TRUE(pointOf(static_cast<MachineType>(t))->activeInHierarchy()) << t;
    std::set<CropStatus> states;
    for (Field_Controller* f : fields()) states.insert(f->cropStatus);
    EXPECT_EQ(states.size(), 7u) << "a field in every crop state";
    EXPECT_EQ(VHUD_Managera::instance()->banners[0].msg->text, Tractor_Tutorial_Script::kFirstMessage);
}

TEST_F(PracticeFarm, TheTractorHitchesEachImplementInTurnAndWorksItsFieldAndNothingEndsTheLevel) {
    open(0);
    auto* script = FindObjectOfType<Tractor_Tutorial_Script>();
    ASSERT_NE(script, nullptr);
    const MachineType order[] = {MachineType::Trolly,          MachineType::Plowing_Machine, MachineType::Seeding_Machine,
                                 MachineType::Watering_Machine, MachineType::Spraying_Machine, MachineType::Plaining_Machine};
    for (MachineType t : order) {
        hitch(t);
        ASSERT_EQ(fm->_machineType, t) << "hitched " << static_cast<int>(t);
        const CropStatus wants[] = {CropStatus::SowedSeeds, CropStatus::Waterd, CropStatus::Plained,
                                    CropStatus::Cultivated, CropStatus::Plowed};
        Field_Controller* field = t == MachineType::Trolly ? nullptr : fieldIn(wants[static_cast<int>(t) - 2]);
        if (!field) continue;  // the trolley works no field
        // A swap can leave the new implement off (the switch keeps its state over a drop): WORK.
        // The script's banner when its implement is on holds the wheel until acknowledged.
        if (!VHUD_Managera::instance()->checkMessage) ASSERT_TRUE(OkBanner());
        Step();
        if (!fm->isReady) ASSERT_TRUE(Input::Click("HUD/DrivingControls/Work"));
        Step();
        ASSERT_TRUE(fm->isReady) << "the hitched machine is on";
        const float before = field->triggerCounter;
        pass(*field);
        EXPECT_GT(field->triggerCounter, before + 2) << "implement " << static_cast<int>(t) << " worked its field";
    }
    EXPECT_TRUE(script->Objectives[0]) << "the clearing machine the script asks for is on";
    EXPECT_FALSE(script->levelComplete);
    // A long while on: only the hour's clock could end the level.
    Step(60 * 120);
    EXPECT_STREQ(LeveLManager::Outcome(), "running");
    EXPECT_GT(GameManager::time, 3000.0f);
}

TEST_F(PracticeFarm, OpenedWithAnyLevelIndexItShowsItsEnvironmentAndThePausePanelRestartsItOrLeadsOut) {
    open(15);
    auto* script = FindObjectOfType<Tractor_Tutorial_Script>();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->isActiveAndEnabled());
    EXPECT_FLOAT_EQ(LeveLManager::instance()->timeLimit(), 3600.0f);
    // Restart opens the farm afresh, not a campaign level.
    SceneManager::Register("Game", [](Scene& s) { s.CreateObject("CampaignLevel"); });
    Ref<Tractor_Tutorial_Script> before = script;
    LeveLManager::instance()->OnPauseClick();
    Step();
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Restart"));
    Step(3);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Gameplay_city");
    EXPECT_FALSE(before) << "a fresh farm";
    ASSERT_NE(FindObjectOfType<Tractor_Tutorial_Script>(), nullptr);
    ASSERT_NE(LeveLManager::instance(), nullptr);
    LeveLManager::instance()->OnPauseClick();
    Step();
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Main Menu"));
    Step(3);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenu");
}

// On AUTO the farm hand hitches the implement the farm asks for and clears the stubble field.
TEST_F(PracticeFarm, TheFarmHandOnAutoHitchesTheAskedImplementAndWorksItsField) {
    Autopilot::fromStart = true;
    open(0);
    auto* script = FindObjectOfType<Tractor_Tutorial_Script>();
    ASSERT_NE(script, nullptr);
    Field_Controller* stubble = script->_wheatField.get();
    ASSERT_NE(stubble, nullptr);
    EXPECT_EQ(stubble->cropStatus, CropStatus::Cultivated);
    for (int i = 0; i < 60 * 400 && stubble->CurrentProgress < 60.0f; ++i) Step();
    Autopilot::fromStart = false;
    EXPECT_EQ(fm->_machineType, MachineType::Plaining_Machine);
    EXPECT_TRUE(script->Objectives[0]);
    EXPECT_GE(stubble->CurrentProgress, 60.0f);
    EXPECT_STREQ(LeveLManager::Outcome(), "running");
}

// The game binary opens the farm by name; on AUTO its script's implement goes on, and the run
// is still going when it stops.
TEST(PracticeRun, TheGameOpensThePracticeFarmByNameAndNothingEndsIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("hm-practice-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto r = test::RunProcess(test::GameBinary(), {"--headless", "--scene", "Gameplay_city", "--autopilot", "--max-frames",
                                                   "6000", "--report", "-", "--data-dir", dir.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["scene"], "Gameplay_city");
    EXPECT_EQ(report["outcome"], "running");
    EXPECT_EQ(report["objectives_met"], 1);
    EXPECT_GT(report["game_seconds"].get<double>(), 60.0);
    std::filesystem::remove_all(dir);
}

// The farm has no end: when its hour runs out the clock starts the next one, and the run is
// still going an hour and a half in.
TEST(PracticeRun, WhenTheHourRunsOutTheNextOneStarts) {
    const auto dir = std::filesystem::temp_directory_path() / ("hm-practice-hour-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // A frame advances the game at most a third of a second.
    auto r = test::RunProcess(test::GameBinary(), {"--headless", "--scene", "Gameplay_city", "--autopilot", "--max-frames",
                                                   "16200", "--fixed-step", "0.33333333", "--report", "-", "--data-dir",
                                                   dir.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["outcome"], "running");
    ASSERT_GT(report["game_seconds"].get<double>(), 5000.0);
    const double left = report["time_left"].get<double>();
    // Started a moment after the run did: about 3600 - (5400 - 3600) left on the second hour.
    EXPECT_GT(left, 1700.0);
    EXPECT_LT(left, 1850.0);
    std::filesystem::remove_all(dir);
}

TEST(PracticeData, ThePracticeFarmIsCheckedLikeALevel) {
    std::string err;
    ASSERT_TRUE(content::LevelData::Load(content::LevelData::DefaultPath(), &err)) << err;
    EXPECT_EQ(content::LevelData::practice().script->type, "Tractor_Tutorial_Script");
    std::ifstream in(content::LevelData::DefaultPath());
    const auto shipped = nlohmann::json::parse(in);
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* expect;
    } cases[] = {
        {"no practice farm", [](auto& j) { j.erase("practice"); }, "levels.json: practice: missing"},
        {"no script", [](auto& j) { j["practice"].erase("script"); }, "levels.json: practice: field \"script\""},
        {"a clock past the hour", [](auto& j) { j["practice"]["timeLimit"] = 4000; }, "levels.json: practice: field \"timeLimit\""},
        {"a farm of no crop", [](auto& j) { j["practice"]["farm"] = "rice"; }, "levels.json: practice: field \"farm\""},
        {"a field state unknown", [](auto& j) { j["practice"]["fields"][3]["state"] = "Mowed"; }, "levels.json: practice: fields[3]: field \"state\""},
        {"no implement asked for", [](auto& j) { j["practice"]["script"].erase("machineType"); }, "levels.json: practice: script: field \"machineType\""},
        {"no step", [](auto& j) { j["practice"]["script"]["objectives"] = 0; }, "levels.json: practice: script: field \"objectives\""},
        {"no first-slot field to prepare", [](auto& j) { j["practice"]["fields"][0]["slot"] = "none"; }, "levels.json: practice: script: field \"checkWheat\""},
    };
    for (auto& c : cases) {
        auto j = shipped;
        c.spoil(j);
        EXPECT_FALSE(content::LevelData::Parse(j.dump(), "levels.json", &err)) << c.what;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
    }
    ASSERT_TRUE(content::LevelData::Load(content::LevelData::DefaultPath(), &err)) << err;
}

}  // namespace
}  // namespace hm

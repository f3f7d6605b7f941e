// The first minutes of a level as a new player meets them: the first target in view when the
// mission panel closes, the field's progress on the HUD, banners that say how to drive on, the
// camera framing and labels, the hitched implement, the WORK switch and the reward line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "autopilot/Autopilot.h"
#include "camera/CameraController.h"
#include "loaders/LevelData.h"
#include "controls/KeyShortcuts.h"
#include "controls/PlayerDriver.h"
#include "core/MissionDescription.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScript.h"
#include "guidance/DirectionalArrow.h"
#include "guidance/Guide.h"
#include "guidance/PathSystem.h"
#include "hud/FieldProgress.h"
#include "hud/TargetPointer.h"
#include "hud/VHUD_Managera.h"
#include "hud/WorkSwitchLook.h"
#include "platform/camera/VehicleFollowCamera.h"
#include "platform/engine/Screen.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

using content::LevelData;
using content::LevelInfo;
using content::RouteTable;

class FirstMinutes : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    LeveLManager* lm = nullptr;
    VHUD_Managera* hud = nullptr;

    void open(int level) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        lm = LeveLManager::instance();
        hud = VHUD_Managera::instance();
        Step();
    }
    void start() {
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
    }
    Camera* camera() const { return gm->playerCamera->GetComponent<Camera>(); }
    CameraController* chase() const { return gm->playerCamera->GetComponent<CameraController>(); }
    SceneObject* tractor() const { return gm->playerVehicles[0].get(); }
    // Level 1 started, its first banner acknowledged and the tractor in the player's hands.
    struct AtTheYard {
        SceneObject* t;
        VehicleController* car;
        Farm_Machinery* fm;
        Vec3 point;  // the clearing blade's pick-up point
    };
    AtTheYard levelOneAtTheYard() {
        open(0);
        start();
        hud->controlMessage();
        SceneObject* t = tractor();
        PlayerDriver::Seat(*t, false);
        return {t, t->GetComponent<VehicleController>(), t->GetComponent<Farm_Machinery>(),
                gm->playerTools[3]->transform().position()};
    }
    Text* text(const std::string& path) const {
        SceneObject* o = scene().Find(path, true);
        return o ? o->GetComponent<Text>() : nullptr;
    }
    // Where a point is on the screen: x, y in 0..1 from the bottom-left, z metres ahead.
    Vec3 onScreen(const Vec3& p) const { return camera()->WorldToViewportPoint(p); }
    static bool inView(const Vec3& v) { return v.z > 0.5f && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f; }

    // The first thing the level sends the player to.
    SceneObject* firstTarget(int level) const {
        const LevelInfo* info = LevelData::level(level);
        const std::string type = info->script->type;
        if (type == "Level1") return scene().Find("Levels/Level " + two(level + 1) + "/YardGate", true);
        if (type == "Return_Farm") {
            auto* ps = tractor()->GetComponent<PathSystem>();
            return ps->waypoints[static_cast<size_t>(PathSystem::currpoint)]->gameObject().activeInHierarchy()
                       ? &ps->waypoints[static_cast<size_t>(PathSystem::currpoint)]->gameObject()
                       : nullptr;
        }
        // The harvests: the field the corn harvester is sent to, the wheat harvester's first gate.
        if (type == "L7_Script") return scene().Find("Levels/Level " + two(level + 1) + "/" + info->script->activities[1], true);
        if (type == "DefaultScript") {
            auto* ps = gm->playerVehicles[1]->GetComponent<PathSystem>();
            return ps && !ps->waypoints.empty() && ps->waypoints[0] ? &ps->waypoints[0]->gameObject() : nullptr;
        }
        const MachineType m = type == "L10_Script" ? MachineType::Trolly : info->script->machineType;
        return gm->playerTools[static_cast<size_t>(static_cast<int>(m) - 2)].get();
    }
    static std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
};

class FirstTarget : public FirstMinutes, public ::testing::WithParamInterface<int> {};

TEST_P(FirstTarget, IsInTheChaseViewOnTheFirstFrameAfterStart) {
    ASSERT_TRUE(LevelData::loaded() || LevelData::Load(LevelData::DefaultPath(), nullptr));
    const int level = GetParam();
    const LevelInfo* info = LevelData::level(level);
    if (!info || !info->script) GTEST_SKIP() << "level " << level + 1 << " has no script yet";
    open(level);
    start();
    SceneObject* target = firstTarget(level);
    ASSERT_NE(target, nullptr);
    const Vec3 v = onScreen(target->transform().position());
    EXPECT_TRUE(inView(v)) << target->name << " at viewport " << v.x << ", " << v.y << ", " << v.z << " m";
    // ... and not behind the driven vehicle itself: outside the screen box of its body.
    SceneObject* driven = gm->playerVehicles[static_cast<size_t>(GameManager::vehicle)].get();
    const bool big = driven != tractor();  // a harvester
    Vec2 lo(1e9f), hi(-1e9f);
    for (float x : {-0.9f, 0.9f})
        for (float y : {0.0f, 3.0f})
            for (float z : {big ? -3.0f : -2.0f, 2.1f}) {
                const Vec3 c = onScreen(driven->transform().TransformPoint({x, y, z}));
                lo = glm::min(lo, Vec2(c));
                hi = glm::max(hi, Vec2(c));
            }
    const Vec3 above = onScreen(target->transform().position() + Vec3(0, 0.5f, 0));
    const bool hidden = above.x > lo.x && above.x < hi.x && above.y > lo.y && above.y < hi.y;
    EXPECT_FALSE(hidden) << driven->name << " hides " << target->name;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FirstTarget, ::testing::Range(0, LevelData::kLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

TEST_F(FirstMinutes, RouteGatesStand25To40MetresApart) {
    ASSERT_TRUE(LevelData::loaded() || LevelData::Load(LevelData::DefaultPath(), nullptr));
    const RouteTable& routes = LevelData::routes();
    for (const auto* table : {&routes.tractor, &routes.wheatHarvester, &routes.cornHarvester})
        for (size_t g = 0; g < table->size(); ++g) {
            const auto& pts = (*table)[g].points;
            for (size_t i = 1; i < pts.size(); ++i) {
                const float d = glm::distance(pts[i - 1], pts[i]);
                EXPECT_GE(d, 25.0f) << "group " << g << " gate " << i;
                EXPECT_LE(d, 40.0f) << "group " << g << " gate " << i;
            }
        }
}

TEST_F(FirstMinutes, TheImplementLevelsRouteStartsAtTheYardsPickUpRow) {
    open(0);
    auto* ps = tractor()->GetComponent<PathSystem>();
    const Vec3 gate = ps->waypoints[0]->position();
    const Vec3 point = gm->playerTools[3]->transform().position();  // the clearing blade
    EXPECT_LT(glm::distance(Vec2(gate.x, gate.z), Vec2(point.x, point.z)), 1.0f);
}

// Driven straight in from where the level starts the tractor, the implement hitches with the
// tractor at rest and its next banner up at once (not mid-turn), and once OK is pressed the
// route's next gate is ahead in the chase view: no turn about in the yard.
TEST_F(FirstMinutes, AfterHitchingTheTractorRestsUnderTheBannerFacingTheNextGate) {
    for (int level : {0, 1, 2, 3, 4, 13, 14}) {
        open(level);
        start();
        hud->controlMessage();
        SceneObject* t = tractor();
        auto* car = t->GetComponent<VehicleController>();
        auto* fm = t->GetComponent<Farm_Machinery>();
        const MachineType need = LevelData::level(level)->script->machineType;
        const Vec3 point = gm->playerTools[static_cast<size_t>(static_cast<int>(need) - 2)]->transform().position();
        PlayerDriver::Seat(*t, false);  // the test drives, as a player would: at the glow and on
        int frames = 0;
        for (; frames < 60 * 20 && fm->_machineType != need; ++frames) {
            const Vec3 d = point - t->transform().position(), f = t->transform().forward();
            float a = std::atan2(d.x, d.z) - std::atan2(f.x, f.z);
            a = std::remainder(a, 6.2831853f);
            car->controls = {};
            car->controls.throttle = 0.5f;
            car->controls.steer = std::clamp(a * 3.0f, -1.0f, 1.0f);
            Step();
        }
        ASSERT_EQ(fm->_machineType, need) << "level " << level + 1 << ": not hitched in " << frames << " frames";
        EXPECT_FALSE(car->canControl) << "level " << level + 1 << ": the next banner holds the tractor at once";
        EXPECT_TRUE(scene().Find("HUD/Banners/Banner0", true)->activeSelf()) << "level " << level + 1;
        EXPECT_LT(std::fabs(car->speedKmh()), 1.0f) << "level " << level + 1 << ": hitched at rest";
        hud->controlMessage();
        Step();
        auto* ps = t->GetComponent<PathSystem>();
        const size_t next = static_cast<size_t>(PathSystem::currpoint);
        ASSERT_LT(next, ps->waypoints.size()) << "level " << level + 1;
        ASSERT_GT(next, 0u) << "level " << level + 1 << ": the gate at the pick-up row is passed";
        const Vec3 v = onScreen(ps->waypoints[next]->position());
        EXPECT_TRUE(inView(v)) << "level " << level + 1 << ": gate " << next << " at viewport " << v.x << ", " << v.y
                               << ", " << v.z << " m";
    }
}

// The route's gate at the pick-up row is the implement itself: driving past it close by leaves
// the route waiting there, and only driving into it moves the route on toward the field.
TEST_F(FirstMinutes, TheRoutesGateAtTheImplementIsPassedOnlyByHitchingIt) {
    const auto [t, car, fm, point] = levelOneAtTheYard();
    const auto driveNorthFrom = [&](float dx) {
        t->transform().SetPositionAndRotation(point + Vec3(dx, 0.3f, -8.0f), QuatFromEuler({0, 0, 0}));
        for (int i = 0; i < 60 * 6; ++i) {
            car->controls = {};
            car->controls.throttle = 0.5f;
            Step();
        }
    };
    driveNorthFrom(3.6f);  // beside it, inside the width of a road gate
    EXPECT_NE(fm->_machineType, MachineType::Plaining_Machine);
    EXPECT_EQ(PathSystem::currpoint, 0) << "the route still waits at the implement";
    driveNorthFrom(0.0f);
    EXPECT_EQ(fm->_machineType, MachineType::Plaining_Machine);
    EXPECT_EQ(PathSystem::currpoint, 1);
}

TEST_F(FirstMinutes, TheProgressLabelGrowsWithThePatchesWorked) {
    open(0);
    start();
    hud->controlMessage();
    auto* fp = FindObjectOfType<FieldProgress>();
    ASSERT_TRUE(fp && fp->hasGoal());
    Text* label = text("HUD/FieldProgress/Text");
    ASSERT_TRUE(label);
    Step(40);  // the field takes its starting state
    auto* script = FindObjectOfType<LevelScriptBase>();
    Field_Controller* field = script->_cornField.get();
    ASSERT_TRUE(field);
    std::vector<std::string> seen{label->text};
    // Three moments: before, after 4 patches, after 10 patches.
    for (int patches : {4, 6}) {
        for (int i = 0; i < patches; ++i) field->countPatch();
        Step();
        seen.push_back(label->text);
    }
    EXPECT_EQ(seen[0], "0% / 47%");
    EXPECT_EQ(seen[1], "10% / 47%");
    EXPECT_EQ(seen[2], "25% / 47%");
}

// The same label in a played run: the autopilot drives level 1 from its start, working real
// patches with the tool's trigger; the label is read at the first patch, halfway to the goal
// and one patch short of it.
TEST_F(FirstMinutes, ThePlayedRunsProgressLabelGrowsWithThePatchesWorked) {
    Autopilot::fromStart = true;
    open(0);
    auto* fp = FindObjectOfType<FieldProgress>();
    ASSERT_TRUE(fp);
    Text* label = text("HUD/FieldProgress/Text");
    ASSERT_TRUE(label);
    Field_Controller* field = nullptr;
    std::vector<std::pair<float, std::string>> seen;  // worked share, label
    float next = 0.0f;
    for (int i = 0; i < 60 * 240 && std::string(LeveLManager::Outcome()) == "running" && seen.size() < 3; ++i) {
        Step();
        if (!field) {
            auto* script = FindObjectOfType<LevelScriptBase>();
            field = script ? script->_cornField.get() : nullptr;
            if (!field || !fp->hasGoal()) continue;
            const float perPatch = 100.0f / field->totalChild;
            // Moments: the first patch, halfway, one patch short of the goal.
            next = perPatch;
        }
        if (field->CurrentProgress + 1e-4f < next) continue;
        seen.emplace_back(field->CurrentProgress, label->text);
        const float perPatch = 100.0f / field->totalChild;
        next = seen.size() == 1 ? fp->goal() * 0.5f : fp->goal() - perPatch;
    }
    Autopilot::fromStart = false;
    ASSERT_EQ(seen.size(), 3u) << "the run worked too few patches";
    for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].second, FieldProgress::Format(seen[k].first, fp->goal())) << "moment " << k;
        if (k > 0) {
            EXPECT_GT(seen[k].first, seen[k - 1].first);
            EXPECT_NE(seen[k].second, seen[k - 1].second) << "the label moved on";
        }
    }
}

// Level index 4 goes on to the farm shop once a quarter of the field is sprayed: the pill says
// the field is done, then leaves the HUD to the shop's errand.
TEST_F(FirstMinutes, TheProgressPillSaysDoneAndGoesWhenTheFieldGoalIsMet) {
    open(4);
    start();
    hud->controlMessage();
    Step(40);
    GameManager::instance()->playerVehicles[0]->GetComponent<Farm_Machinery>()->SwitchMachines(
        MachineType::Spraying_Machine);
    Step(3);
    hud->controlMessage();
    SceneObject* pill = scene().Find("HUD/FieldProgress", true);
    Text* label = text("HUD/FieldProgress/Text");
    auto* script = FindObjectOfType<LevelScriptBase>();
    Field_Controller* field = script->_cornField.get();
    ASSERT_TRUE(pill && label && field);
    EXPECT_TRUE(pill->activeSelf()) << "the field is asked for";
    while (field->CurrentProgress < 25.0f) field->countPatch();
    Step(2);
    EXPECT_TRUE(script->Objectives[1]) << "the field step is met";
    EXPECT_TRUE(pill->activeSelf());
    EXPECT_EQ(label->text, "Done");
    Step(60 * 3);
    EXPECT_FALSE(pill->activeSelf()) << "the pill leaves once the field is done";
    EXPECT_STREQ(LeveLManager::Outcome(), "running") << "the shop is still to reach";
}

// Level index 14 waters two fields one after the other: the pill counts the one the goal (and
// the guide) works now, says "Done" when it is, and then counts the north field from its start.
TEST_F(FirstMinutes, TheProgressPillCountsTheFieldTheGoalWorksNow) {
    open(14);
    start();
    hud->controlMessage();
    Step(40);
    tractor()->GetComponent<Farm_Machinery>()->SwitchMachines(MachineType::Watering_Machine);
    Step(3);
    hud->controlMessage();
    Step(2);
    auto* script = FindObjectOfType<LevelScriptBase>();
    Field_Controller* first = script->_wheatField.get();
    Field_Controller* north = script->_cornField.get();
    ASSERT_TRUE(first && north && first != north);
    Text* label = text("HUD/FieldProgress/Text");
    const Guide* guide = Guide::instance();
    ASSERT_TRUE(label && guide);
    // The first field: the pill moves with its patches and the guide aims into it.
    for (int i = 0; i < 6; ++i) first->countPatch();
    Step(2);
    EXPECT_EQ(script->currentGoal().field.get(), first);
    EXPECT_EQ(label->text, FieldProgress::Format(first->CurrentProgress, 47.0f));
    EXPECT_NE(label->text, "0% / 47%") << "the watered patches count";
    ASSERT_EQ(guide->kind(), Guide::Kind::Field);
    EXPECT_EQ(guide->aim()->parent(), &first->transform());
    // Done: a moment of "Done", then the north field's own figures, with the guide there too.
    while (first->CurrentProgress < 47.0f) first->countPatch();
    Step(2);
    EXPECT_EQ(script->currentGoal().field.get(), north);
    EXPECT_EQ(label->text, "Done");
    EXPECT_TRUE(scene().Find("HUD/FieldProgress", true)->activeSelf());
    Step(60 * 3);
    EXPECT_EQ(label->text, "0% / 47%");
    north->countPatch();
    north->countPatch();
    Step(2);
    EXPECT_EQ(label->text, FieldProgress::Format(north->CurrentProgress, 47.0f));
    EXPECT_EQ(guide->aim()->parent(), &north->transform());
    EXPECT_EQ(guide->place(), "North wheat field");
}

TEST(FieldProgressText, RoundsTheShareDownAndTheGoalUp) {
    EXPECT_EQ(FieldProgress::Format(46.9f, 46.95f), "46% / 47%");
    EXPECT_EQ(FieldProgress::Format(47.5f, 46.95f), "47% / 47%");
    EXPECT_EQ(FieldProgress::Format(25.0f, 25.0f), "25% / 25%");
    EXPECT_EQ(FieldProgress::Format(0.0f, 25.0f), "0% / 25%");
}

TEST_F(FirstMinutes, AWorkedPatchFlashesTheLabel) {
    open(0);
    start();
    auto* fp = FindObjectOfType<FieldProgress>();
    Step(40);
    Field_Controller* field = FindObjectOfType<LevelScriptBase>()->_cornField.get();
    SceneObject* pill = scene().Find("HUD/FieldProgress", true);
    const float before = pill->transform().localScale().x;
    field->countPatch();
    Step();
    EXPECT_GT(pill->transform().localScale().x, before + 0.1f) << "the pill jumps";
    Step(60);
    EXPECT_NEAR(pill->transform().localScale().x, 1.0f, 1e-3f) << "and settles within a second";
    (void)fp;
}

TEST_F(FirstMinutes, LevelsWithoutFieldWorkShowNoProgress) {
    open(7);  // the trolley to the loading bay and the market
    start();
    EXPECT_FALSE(scene().Find("HUD/FieldProgress", true)->activeSelf());
}

TEST_F(FirstMinutes, ABannerThatHoldsTheControlsSaysSoAndEnterPressesItsOk) {
    open(0);
    // Enter on the mission card starts the level; the first banner, up but unseen behind the
    // card, is not acknowledged with it.
    Play({"\"key\": \"Return\", \"action\": \"down\"", "\"key\": \"Return\", \"action\": \"up\""});
    EXPECT_FALSE(scene().Find("PanelsCanvas/MissionPanel", true)->activeSelf());
    EXPECT_GT(Time::timeScale(), 0.0f);
    // The level's first banner is up and holds the tractor.
    auto* car = tractor()->GetComponent<VehicleController>();
    ASSERT_FALSE(hud->checkMessage);
    EXPECT_FALSE(car->canControl);
    EXPECT_EQ(text("HUD/Banners/Banner0/Hint")->text, "Press OK (Enter) to drive") << "at the keys, it names the key";
    // Enter while it types shows it whole; the next Enter presses its OK.
    Play({"\"key\": \"Return\", \"action\": \"down\"", "\"key\": \"Return\", \"action\": \"up\""});
    EXPECT_FALSE(hud->checkMessage);
    EXPECT_EQ(text("HUD/Banners/Banner0/Text")->maxVisibleCharacters, -1) << "the whole text shows";
    Play({"\"key\": \"Return\", \"action\": \"down\"", "\"key\": \"Return\", \"action\": \"up\""});
    EXPECT_TRUE(hud->checkMessage);
    EXPECT_TRUE(car->canControl);
    EXPECT_FALSE(scene().Find("HUD/Banners/Banner0", true)->activeSelf());
    // With no banner up Enter does nothing.
    EXPECT_FALSE(KeyShortcuts::PressShownBannerOk());
}

TEST_F(FirstMinutes, AControllersAButtonStandsInForEnter) {
    bool found = false;
    for (const InputBinding& b : Input::DefaultBindings())
        found |= b.source == InputBinding::Source::PadButton && b.code == 0 /* SDL_CONTROLLER_BUTTON_A */ &&
                 b.key == KeyCode::Return;
    EXPECT_TRUE(found);
}

// The completion panel says what the level earned (the balance's change since it opened), what
// for (only the kinds it paid), and the balance; the HUD counter shows the balance too.
TEST_F(FirstMinutes, TheCompletionPanelShowsWhatTheLevelEarnedAndTheBalance) {
    struct Case {
        int award;  // with the completion: the level's own
        const char *earned, *earnings, *balance;
    };
    for (const Case& c : {Case{0, "Earned 0120", "hitch 100, gates 20", "0330"},
                          Case{150, "Earned 0270", "hitch 100, gates 20, level 150", "0480"}}) {
        SCOPED_TRACE(c.award);
        PlayerPrefs::SetInt(GameManager::money, 210);
        open(0);
        start();
        lm->Earn(100, Earning::Hitch);
        lm->Earn(10, Earning::Gates);
        lm->Earn(10, Earning::Gates);
        lm->LevelCompleted(c.award, true, -1);
        Step();
        EXPECT_EQ(text("PanelsCanvas/LevelCompletePanel/Card/Reward")->text, c.earned);
        EXPECT_EQ(text("PanelsCanvas/LevelCompletePanel/Card/Earnings")->text, c.earnings);
        EXPECT_EQ(text("PanelsCanvas/LevelCompletePanel/Card/Balance")->text,
                  std::string("Balance ") + c.balance + "  ·  Time left " + LeveLManager::ClockText(lm->timeLeft()));
        EXPECT_EQ(lm->scoreText->text, c.balance);
        SceneManager::Shutdown();
    }
}

// Played through, each level's breakdown adds up to what it earned, and that is the balance's
// change: the hitch, the gates, the field and the rest as the level pays them.
TEST_F(FirstMinutes, APlayedLevelsBreakdownAddsUpToTheBalancesChange) {
    struct Case {
        int level;
        std::vector<const char*> kinds;  // the kinds its panel names, in order
    } cases[] = {{0, {"hitch", "gates", "field"}}, {4, {"hitch", "gates", "field", "level"}}, {7, {"hitch", "gates", "level"}}};
    for (const Case& c : cases) {
        PlayerPrefs::SetInt(GameManager::money, 500);
        Autopilot::fromStart = true;
        open(c.level);
        for (int i = 0; i < 60 * 300 && std::string(LeveLManager::Outcome()) == "running"; ++i) Step();
        Autopilot::fromStart = false;
        ASSERT_STREQ(LeveLManager::Outcome(), "completed") << c.level;
        const int earned = PlayerPrefs::GetInt(GameManager::money, 0) - 500;
        EXPECT_EQ(text("PanelsCanvas/LevelCompletePanel/Card/Reward")->text, "Earned " + FormatCoins(earned)) << c.level;
        EXPECT_EQ(text("PanelsCanvas/LevelCompletePanel/Card/Balance")->text.rfind("Balance " + FormatCoins(earned + 500) + "  ·  ", 0),
                  0u)
            << c.level;
        const std::string line = text("PanelsCanvas/LevelCompletePanel/Card/Earnings")->text;
        int sum = 0;
        std::vector<std::string> named;
        for (size_t at = 0; at < line.size();) {
            const size_t space = line.find(' ', at), comma = line.find(", ", at);
            named.push_back(line.substr(at, space - at));
            sum += std::stoi(line.substr(space + 1, comma == std::string::npos ? std::string::npos : comma - space - 1));
            at = comma == std::string::npos ? line.size() : comma + 2;
        }
        EXPECT_EQ(sum, earned) << c.level << ": " << line;
        EXPECT_EQ(named, std::vector<std::string>(c.kinds.begin(), c.kinds.end())) << c.level << ": " << line;
    }
}

TEST_F(FirstMinutes, TheWorkButtonSaysWhetherTheWorkingPartIsOn) {
    open(0);
    start();
    hud->controlMessage();
    auto* look = scene().Find("HUD/DrivingControls/Work", true)->GetComponent<WorkSwitchLook>();
    ASSERT_TRUE(look);
    Text* label = text("HUD/DrivingControls/Work/Key");
    Step();
    EXPECT_EQ(label->text, "WORK: OFF");
    auto* fm = tractor()->GetComponent<Farm_Machinery>();
    fm->SwitchMachines(MachineType::Plaining_Machine);
    Step();
    hud->controlMessage();  // the level's next banner
    Step();
    EXPECT_EQ(label->text, "WORK: ON") << "a hitched implement starts working";
    EXPECT_TRUE(look->shownOn());
    fm->isReady = false;  // switched off
    Step();
    EXPECT_EQ(label->text, "WORK: OFF");
    EXPECT_FALSE(look->shownOn());
    fm->isReady = true;  // and on again
    Step();
    EXPECT_EQ(label->text, "WORK: ON");
}

TEST_F(FirstMinutes, TheCameraModeIsNamedWhenItChangesAndARestartBringsBackTheChase) {
    open(0);
    start();
    SceneObject* pill = scene().Find("HUD/CameraMode", true);
    EXPECT_FALSE(pill->activeSelf());
    chase()->ChangeCamera();
    Step();
    EXPECT_TRUE(pill->activeSelf());
    EXPECT_EQ(text("HUD/CameraMode/Text")->text, "Orbit camera");
    chase()->ChangeCamera();
    Step();
    EXPECT_EQ(text("HUD/CameraMode/Text")->text, "Cab view");
    Step(100);
    EXPECT_FALSE(pill->activeSelf()) << "gone after a moment";
    lm->OnRestartClick(false);
    Step(2);
    gm = GameManager::instance();
    EXPECT_EQ(gm->playerCamera->GetComponent<CameraController>()->mode, CameraController::Mode::SmoothFollow);
}

TEST_F(FirstMinutes, TheChaseCameraSettlesBehindTheHeadingWithinASecond) {
    open(8);  // the road to town
    start();
    hud->controlMessage();
    auto* car = tractor()->GetComponent<VehicleController>();
    PlayerDriver::Seat(*tractor(), false);  // the test drives
    car->controls.throttle = 1.0f;
    Step(180);
    car->controls.steer = 1.0f;
    Step(90);  // a sharp turn
    car->controls.steer = 0.0f;
    Step(60);  // a second after straightening up
    const Vec3 f = tractor()->transform().forward();
    const Vec3 c = gm->playerCamera->transform().forward();
    const float heading = std::atan2(f.x, f.z) * 57.29578f, view = std::atan2(c.x, c.z) * 57.29578f;
    const float lag = std::fabs(std::fmod(view - heading + 540.0f, 360.0f) - 180.0f);
    EXPECT_LT(lag, 8.0f);
}

TEST_F(FirstMinutes, TheChaseViewKeepsTheHitchedImplementInTheLowerFifth) {
    open(0);
    start();
    hud->controlMessage();
    auto* fm = tractor()->GetComponent<Farm_Machinery>();
    SceneObject* implement = fm->PlainingMachine.MainObject.get();
    ASSERT_TRUE(implement);
    implement->SetActive(true);
    Step(30);
    // The top of the implement's frame, front and back.
    for (float z : {0.0f, -2.5f}) {
        const Vec3 p = implement->transform().TransformPoint({0, 1.1f, z});
        const Vec3 v = onScreen(p);
        EXPECT_LT(v.y, 0.2f) << "z " << z;
    }
}

TEST_F(FirstMinutes, TheHitchedImplementsDrawbarReachesTheTractorsHitch) {
    open(0);
    auto* fm = tractor()->GetComponent<Farm_Machinery>();
    for (SceneObject* impl : {fm->PlowingMachine.MainObject.get(), fm->SeedingMachine.MainObject.get(),
                              fm->Trolly.MainObject.get()}) {
        ASSERT_TRUE(impl);
        // The model's bounds reach forward to the hitch block at 1.95 m behind the tractor.
        const auto* r = impl->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r);
        const float front = impl->transform().localPosition().z + r->mesh->bounds().max.z;
        EXPECT_GT(front, -2.1f) << impl->name;
    }
}

// A banner up over a TURN card or the pointer's label takes the place, at every screen shape:
// they never lie under it, and once it is acknowledged they come back.
TEST_F(FirstMinutes, TheTurnCardsAndThePointersLabelNeverLieUnderABanner) {
    const auto box = [](const SceneObject* o) {
        Vec3 c[4];
        RectTransform::Of(*o)->GetWorldCorners(c);
        return std::array<float, 4>{std::min(c[0].x, c[2].x), std::max(c[0].x, c[2].x), std::min(c[0].y, c[2].y),
                                    std::max(c[0].y, c[2].y)};
    };
    const auto overlap = [&](const SceneObject* a, const SceneObject* b) {
        const auto p = box(a), q = box(b);
        return p[0] < q[1] && q[0] < p[1] && p[2] < q[3] && q[2] < p[3];
    };
    struct Shape {
        int w, h;
    } shapes[] = {{1280, 720}, {1600, 720}, {2400, 1080}, {2048, 1536}};
    for (const Shape& sz : shapes) {
        const std::string where = std::to_string(sz.w) + "x" + std::to_string(sz.h);
        Screen::SetSize(sz.w, sz.h);
        open(0);
        start();  // the first banner is up
        Step(40);  // slid in
        chase()->setEnabled(false);
        gm->playerCamera->GetComponent<VehicleFollowCamera>()->setEnabled(false);
        const Quat view = gm->playerCamera->transform().rotation();
        SceneObject* left = scene().Find("HUD/TurnLeft", true);
        SceneObject* right = scene().Find("HUD/TurnRight", true);
        SceneObject* label = scene().Find("HUD/TargetLabel", true);
        SceneObject* backLeft = scene().Find("HUD/TurnBackLeft", true);
        SceneObject* backRight = scene().Find("HUD/TurnBackRight", true);
        ASSERT_TRUE(left && right && label && backLeft && backRight);
        const auto clear = [&](const char* when) {
            for (const Message& m : hud->banners) {
                SceneObject* b = m.mainObject.get();
                if (!b || !b->activeInHierarchy()) continue;
                for (SceneObject* o : {left, right, backLeft, backRight, label})
                    EXPECT_FALSE(o->activeInHierarchy() && overlap(o, b))
                        << where << ", " << when << ": " << o->name << " lies under " << b->name;
            }
        };
        bool covered = false;  // some case had the banner where a card or the label shows
        for (float turn : {100.0f, -100.0f, 150.0f, -150.0f}) {
            gm->playerCamera->transform().setRotation(QuatFromEuler({0, turn, 0}) * view);
            Step();
            clear("banner up");
            SceneObject* card = std::fabs(turn) > 120.0f ? (turn > 0 ? backLeft : backRight) : (turn > 0 ? left : right);
            covered |= !card->activeSelf() || !label->activeSelf();
        }
        EXPECT_TRUE(covered) << where << ": the banner never lies where a card or the label shows";
        hud->controlMessage();
        gm->playerCamera->transform().setRotation(QuatFromEuler({0, 100, 0}) * view);
        Step();
        clear("banner gone");
        EXPECT_TRUE(left->activeSelf()) << where << ": the card is back once the banner is acknowledged";
        gm->playerCamera->transform().setRotation(QuatFromEuler({0, 150, 0}) * view);
        Step();
        clear("banner gone, the target behind");
        EXPECT_TRUE(backLeft->activeSelf()) << where << ": so is a TURN BACK";
        gm->playerCamera->transform().setRotation(QuatFromEuler({0, 100, 0}) * view);
        Step();
        EXPECT_TRUE(label->activeSelf()) << where;
        EXPECT_NE(label->transform().Find("Text")->gameObject().GetComponent<Text>()->text.find("Clearing Machine"),
                  std::string::npos)
            << where;
    }
    Screen::SetSize(1280, 720);
}

TEST_F(FirstMinutes, TheCabViewLooksOutOfTheCabMarkerCameraFixed) {
    open(0);
    start();
    SceneObject* marker = tractor()->transform().Find("CameraFixed") ? &tractor()->transform().Find("CameraFixed")->gameObject()
                                                                      : nullptr;
    ASSERT_TRUE(marker);
    EXPECT_EQ(chase()->targetFixedPosition.get(), &marker->transform());
    // The arrow over the roof would fill the top of the windscreen: not drawn from the cab, the
    // pointer under the clock guides there.
    hud->controlMessage();
    auto* arrow = tractor()->GetComponent<PathSystem>()->Arrow->GetComponent<MeshRenderer>();
    ASSERT_TRUE(arrow->gameObject().activeInHierarchy());
    Step();
    EXPECT_TRUE(arrow->enabled());
    chase()->ChangeCamera();
    chase()->ChangeCamera();
    ASSERT_EQ(chase()->mode, CameraController::Mode::Fixed);
    Step();
    EXPECT_FALSE(arrow->enabled());
    EXPECT_TRUE(scene().Find("HUD/TargetPointer", true)->activeSelf());
    chase()->ChangeCamera();
    Step();
    EXPECT_TRUE(arrow->enabled()) << "back in the chase view";
}

// The HUD's pointer says from the chase camera what the arrow over the cab says from above:
// it turns the way the target lies on the screen; once the target is off the screen it lies
// flat toward the shorter turn and the bent arrow at that edge shows.
TEST_F(FirstMinutes, ThePointerUnderTheClockTurnsTowardTheTarget) {
    open(0);
    start();
    hud->controlMessage();
    SceneObject* disc = scene().Find("HUD/TargetPointer", true);
    ASSERT_TRUE(disc);
    SceneObject* left = scene().Find("HUD/TurnLeft", true);
    SceneObject* right = scene().Find("HUD/TurnRight", true);
    ASSERT_TRUE(left && right);
    auto* pointer = FindObjectOfType<TargetPointer>();
    // Where the needle's tip points on the screen (y up).
    auto tip = [&] {
        Vec3 c[4];
        scene().Find("HUD/TargetPointer/Needle", true)->GetComponent<RectTransform>()->GetWorldCorners(c);
        return glm::normalize(Vec2((c[1] + c[2]) * 0.5f - (c[0] + c[2]) * 0.5f));
    };
    SceneObject* point = gm->playerTools[3].get();  // the clearing blade, the level's first target
    SceneObject* backLeft = scene().Find("HUD/TurnBackLeft", true);
    SceneObject* backRight = scene().Find("HUD/TurnBackRight", true);
    ASSERT_TRUE(backLeft && backRight);
    struct Case {
        float turn;   // degrees the view is turned from the chase camera's (clockwise, to the right)
        int side;     // the turn the pointer should show: 0 in view, -1 left, 1 right
        bool behind;  // a turn back
        const char* where;
    } cases[] = {{0, 0, false, "ahead"},
                 {25, 0, false, "ahead, the view turned right"},
                 {-25, 0, false, "ahead, the view turned left"},
                 {100, -1, false, "off the screen to the left"},
                 {-100, 1, false, "off the screen to the right"},
                 {155, -1, true, "behind, to the left"},
                 {-155, 1, true, "behind, to the right"}};
    Step(60);
    // The test turns the view: neither the chase nor the plain follower may turn it back.
    chase()->setEnabled(false);
    gm->playerCamera->GetComponent<VehicleFollowCamera>()->setEnabled(false);
    const Quat view = gm->playerCamera->transform().rotation();
    for (const Case& c : cases) {
        gm->playerCamera->transform().setRotation(view);
        Step();  // from the target in view, so no side is carried over
        gm->playerCamera->transform().setRotation(QuatFromEuler({0, c.turn, 0}) * view);
        Step();
        ASSERT_TRUE(disc->activeSelf()) << c.where;
        const Vec3 v = onScreen(point->transform().position());
        const Vec2 t = tip();
        EXPECT_EQ(pointer->shownTurn(), c.side) << c.where;
        EXPECT_EQ(pointer->shownBehind(), c.behind) << c.where;
        EXPECT_EQ(left->activeSelf(), c.side < 0 && !c.behind) << c.where;
        EXPECT_EQ(right->activeSelf(), c.side > 0 && !c.behind) << c.where;
        EXPECT_EQ(backLeft->activeSelf(), c.side < 0 && c.behind) << c.where;
        EXPECT_EQ(backRight->activeSelf(), c.side > 0 && c.behind) << c.where;
        if (c.side == 0) {
            ASSERT_TRUE(inView(v)) << c.where;
            // On the screen: the needle leans the way the target lies from the middle.
            EXPECT_GT(t.y, 0.5f) << c.where;
            EXPECT_EQ(t.x > 0, v.x > 0.5f) << c.where << ": target at " << v.x << ", needle " << t.x;
        } else if (c.behind) {
            EXPECT_FALSE(inView(v)) << c.where;
            EXPECT_LT(t.y, -0.5f) << c.where << ": the needle points down";
            EXPECT_GT(t.x * static_cast<float>(c.side), 0.5f) << c.where << ": on the side of the shorter turn";
        } else {
            EXPECT_FALSE(inView(v)) << c.where;
            EXPECT_GT(t.x * static_cast<float>(c.side), 0.9f) << c.where << ": the needle lies flat toward the turn";
        }
    }
    // Crossing straight behind keeps the side already shown rather than flicking to the other.
    gm->playerCamera->transform().setRotation(QuatFromEuler({0, 150, 0}) * view);
    Step();
    ASSERT_EQ(pointer->shownTurn(), -1);
    gm->playerCamera->transform().setRotation(QuatFromEuler({0, -175, 0}) * view);
    Step();
    EXPECT_EQ(pointer->shownTurn(), -1) << "just past behind, still left";
    gm->playerCamera->transform().setRotation(QuatFromEuler({0, -140, 0}) * view);
    Step();
    EXPECT_EQ(pointer->shownTurn(), 1) << "well round to the right";
    // Coming round out of behind, TURN BACK holds a little past where it began, so it does not
    // flick between the cards on the line.
    gm->playerCamera->transform().setRotation(QuatFromEuler({0, 150, 0}) * view);
    Step();
    ASSERT_TRUE(pointer->shownBehind());
    gm->playerCamera->transform().setRotation(QuatFromEuler({0, 117, 0}) * view);
    Step();
    EXPECT_TRUE(pointer->shownBehind()) << "just inside 120 degrees, still a turn back";
    EXPECT_TRUE(backLeft->activeSelf());
    gm->playerCamera->transform().setRotation(QuatFromEuler({0, 100, 0}) * view);
    Step();
    EXPECT_FALSE(pointer->shownBehind()) << "round to the side: a plain TURN";
    EXPECT_TRUE(left->activeSelf() && !backLeft->activeSelf());
    gm->playerCamera->transform().setRotation(QuatFromEuler({0, 117, 0}) * view);
    Step();
    EXPECT_FALSE(pointer->shownBehind()) << "117 degrees from the side is no turn back yet";
    // What the camera sees decides, not the arrow over the cab: a target close beside the
    // tractor that the arrow points at well past the edge of the view still shows on the screen,
    // and no turn is asked for.
    chase()->setEnabled(true);
    const Vec3 p = point->transform().position();
    tractor()->transform().SetPositionAndRotation(p + Vec3(-6.0f, 0.3f, -2.0f), QuatFromEuler({0, 0, 0}));
    Step(120);
    const Vec3 fromTractor = p - tractor()->transform().position(), look = gm->playerCamera->transform().forward();
    ASSERT_GT(std::fabs(std::remainder(std::atan2(fromTractor.x, fromTractor.z) - std::atan2(look.x, look.z), 6.2831853f)),
              50.0f / 57.29578f)
        << "the case has the target beyond half the view from the tractor";
    const Vec3 seen = onScreen(p);
    EXPECT_TRUE(inView(seen));
    EXPECT_EQ(pointer->shownTurn(), 0);
    EXPECT_EQ(tip().x > 0, seen.x > 0.5f) << "the needle leans the way the screen shows the target";
    EXPECT_FALSE(left->activeSelf() || right->activeSelf()) << "no TURN card over the target itself";
    // Nothing left to drive for, no pointer.
    FindObjectOfType<LevelScriptBase>()->levelComplete = true;
    Step();
    EXPECT_FALSE(disc->activeSelf());
    EXPECT_FALSE(left->activeSelf() || right->activeSelf());
}

// The pointer says what the screen shows, wherever the camera stands: a chase camera swung wide
// in a turn or an orbit camera off to the side sees the target elsewhere than the tractor
// faces it. The needle is straight up over a target in the middle of the screen, leans to the
// side it shows on, and behind the camera the TURN card asks for the camera's shorter turn.
TEST_F(FirstMinutes, ThePointerAgreesWithTheScreenWhereverTheCameraStands) {
    open(0);
    start();
    hud->controlMessage();
    auto* pointer = FindObjectOfType<TargetPointer>();
    ASSERT_TRUE(pointer);
    Step(60);
    chase()->setEnabled(false);
    gm->playerCamera->GetComponent<VehicleFollowCamera>()->setEnabled(false);
    const Vec3 point = gm->playerTools[3]->transform().position();  // the first target
    const Vec3 me = tractor()->transform().position();
    const Vec3 ahead = glm::normalize(Vec3(point.x - me.x, 0, point.z - me.z)), right(ahead.z, 0, -ahead.x);
    struct Case {
        Vec2 at;      // the camera's spot from the tractor: metres right, ahead
        float look;   // degrees it looks right of the target from there
        int lean;     // the needle: -1 left, 0 straight up, 1 right; 2 flat for a TURN card
        int turn;
        const char* where;
    } cases[] = {
        {{10, -6}, 0, 0, 0, "swung out right, looking at the target"},
        {{-10, -6}, 0, 0, 0, "swung out left, looking at the target"},
        {{10, -6}, 12, -1, 0, "swung out right, the target left of the middle"},
        {{-10, -6}, -12, 1, 0, "swung out left, the target right of the middle"},
        {{4, 0}, -75, 2, 1, "beside the tractor, the target off the screen's right"},
        {{6, 35}, -160, 2, 1, "past the target and off to its right, looking away from it"},
    };
    for (const Case& c : cases) {
        const Vec3 cam = me + right * c.at.x + ahead * c.at.y + Vec3(0, 3.0f, 0);
        Vec3 to = point - cam;
        to.y = 0;
        const float yawTo = std::atan2(to.x, to.z) * 57.29578f;
        gm->playerCamera->transform().SetPositionAndRotation(cam, QuatFromEuler({8.0f, yawTo + c.look, 0}));
        Step();
        const Vec3 v = onScreen(point);
        ASSERT_TRUE(scene().Find("HUD/TargetPointer", true)->activeSelf()) << c.where;
        EXPECT_EQ(pointer->shownTurn(), c.turn) << c.where << " (target at " << v.x << ", " << v.z << ")";
        const float a = pointer->shownAngle();
        if (c.lean == 0) {
            EXPECT_NEAR(v.x, 0.5f, 0.01f) << c.where;
            EXPECT_NEAR(a, 0.0f, 2.0f) << c.where;
        } else if (c.lean != 2) {
            ASSERT_TRUE(inView(v)) << c.where;
            EXPECT_EQ(v.x > 0.5f, c.lean > 0) << c.where;
            EXPECT_EQ(a > 2.0f, c.lean > 0) << c.where << ": needle at " << a;
            EXPECT_EQ(a < -2.0f, c.lean < 0) << c.where << ": needle at " << a;
        } else {
            EXPECT_FALSE(inView(v)) << c.where;
        }
    }
}

// Once no arrow is shown and the level wants its field worked, the pointer brings the player
// back to the field's nearest patch still to work: past the field's end it asks for the shorter
// turn; on the field with patches to work in view it does not nag.
class PointerToTheField : public FirstMinutes {
protected:
    TargetPointer* pointer = nullptr;
    Field_Controller* field = nullptr;
    std::vector<Crop_Entities*> patches;
    Vec3 lo{1e9f}, hi{-1e9f};  // the patches' extent

    // Level 1 with the implement hitched (driven into, as a player does): the field is the goal,
    // the route toward it handed out.
    void toTheField() {
        const auto [t, car, fm, point] = levelOneAtTheYard();
        for (int i = 0; i < 60 * 20 && fm->_machineType != MachineType::Plaining_Machine; ++i) {
            const Vec3 d = point - t->transform().position(), f = t->transform().forward();
            car->controls = {};
            car->controls.throttle = 0.5f;
            car->controls.steer = std::clamp(std::remainder(std::atan2(d.x, d.z) - std::atan2(f.x, f.z), 6.2831853f) * 3.0f,
                                             -1.0f, 1.0f);
            Step();
        }
        car->controls = {};
        ASSERT_EQ(fm->_machineType, MachineType::Plaining_Machine);
        hud->controlMessage();
        auto* script = FindObjectOfType<LevelScriptBase>();
        ASSERT_TRUE(script);
        Step(40);  // the field gets its crop state
        field = script->currentGoal().field.get();
        ASSERT_TRUE(field);
        for (int i = 0; i < field->transform().childCount(); ++i)
            if (auto* c = field->transform().GetChild(i)->gameObject().GetComponent<Crop_Entities>()) {
                patches.push_back(c);
                lo = glm::min(lo, c->transform().position());
                hi = glm::max(hi, c->transform().position());
            }
        ASSERT_GT(patches.size(), 4u);
        pointer = FindObjectOfType<TargetPointer>();
        ASSERT_TRUE(pointer);
    }
    // The route to the field driven to its end.
    void routeDone() {
        auto* ps = tractor()->GetComponent<PathSystem>();
        for (int i = PathSystem::currpoint; i < PathSystem::temp; ++i) ps->waypoints[static_cast<size_t>(i)]->gameObject().SetActive(false);
        PathSystem::currpoint = PathSystem::temp;
        ps->Arrow->SetActive(false);
    }
    // The tractor at a spot (metres from the field's middle, on the ground) facing `heading`
    // degrees clockwise from +z, with the chase camera settled behind it.
    void placeTractor(Vec2 at, float heading) {
        const Vec3 mid = (lo + hi) * 0.5f;
        tractor()->transform().SetPositionAndRotation({mid.x + at.x, mid.y + 0.3f, mid.z + at.y},
                                                      QuatFromEuler({0, heading, 0}));
        // Placed, not driven: the chase view starts over behind it, as at a level's start.
        chase()->SetFollowTarget(tractor(), chase()->targetFixedPosition.get());
        Step(120);
    }
    static void work(Crop_Entities* c) {
        c->Interacted = true;
        c->setEnabled(false);
    }
};

TEST_F(PointerToTheField, PastTheFieldsEndItAsksForTheShorterTurnAndOnTheFieldItDoesNot) {
    ASSERT_NO_FATAL_FAILURE(toTheField());
    routeDone();
    const Vec3 half = (hi - lo) * 0.5f;
    SceneObject* left = scene().Find("HUD/TurnLeft", true);
    SceneObject* right = scene().Find("HUD/TurnRight", true);
    SceneObject* backLeft = scene().Find("HUD/TurnBackLeft", true);
    SceneObject* backRight = scene().Find("HUD/TurnBackRight", true);
    struct Case {
        Vec2 at;        // from the field's middle
        float heading;  // degrees clockwise from +z
        int turn;       // the TURN card shown: 0 none, -1 left, 1 right
        bool behind;    // and it is a TURN BACK
        const char* where;
    } cases[] = {
        // The field lies 140 degrees round: a turn back, by the side the field is nearer by.
        {{0, half.z + 25}, 40, 1, true, "past the +z end, facing away and to the right"},
        {{0, half.z + 25}, -40, -1, true, "past the +z end, facing away and to the left"},
        {{half.x + 25, 0}, 50, -1, true, "past the +x side, facing away toward +z"},
        {{0, half.z + 6}, 20, 1, false, "just past the +z end, the last row under the screen's bottom edge"},
        {{half.x + 25, 0}, 20, -1, false, "past the +x side, the field off the screen's left"},
        {{0, -half.z - 3}, 0, 0, false, "at the -z end, facing into the field"},
        {{0, 0}, 90, 0, false, "in the middle of the field, rows ahead"},
    };
    for (const Case& c : cases) {
        placeTractor(c.at, c.heading);
        ASSERT_TRUE(scene().Find("HUD/TargetPointer", true)->activeSelf()) << c.where;
        Transform* aim = pointer->shownPatch();
        ASSERT_TRUE(aim) << c.where;
        EXPECT_EQ(&aim->parent()->gameObject(), &field->gameObject()) << c.where;
        EXPECT_EQ(pointer->shownTurn(), c.turn) << c.where;
        EXPECT_EQ(pointer->shownBehind(), c.behind) << c.where;
        EXPECT_EQ(left->activeSelf(), c.turn < 0 && !c.behind) << c.where;
        EXPECT_EQ(right->activeSelf(), c.turn > 0 && !c.behind) << c.where;
        EXPECT_EQ(backLeft->activeSelf(), c.turn < 0 && c.behind) << c.where;
        EXPECT_EQ(backRight->activeSelf(), c.turn > 0 && c.behind) << c.where;
    }
    // Working the field: the rows close ahead done, the nearest patch left is beside or behind,
    // off the screen, with more to work ahead in view. Still no TURN card.
    placeTractor({0, 0}, 0);
    const Vec3 at = tractor()->transform().position();
    for (auto* c : patches)
        if (glm::distance(c->transform().position(), at) < 12.0f && inView(onScreen(c->transform().position()))) work(c);
    Step();
    Crop_Entities* nearest = nullptr;
    bool ahead = false;
    for (auto* c : patches) {
        if (c->Interacted) continue;
        const Vec3 p = c->transform().position();
        if (!nearest || glm::distance(p, at) < glm::distance(nearest->transform().position(), at)) nearest = c;
        ahead = ahead || inView(onScreen(p));
    }
    ASSERT_TRUE(nearest && ahead);
    ASSERT_FALSE(inView(onScreen(nearest->transform().position()))) << "the case has its nearest patch off the screen";
    EXPECT_EQ(pointer->shownPatch(), &nearest->transform());
    EXPECT_EQ(pointer->shownTurn(), 0) << "no nagging while rows to work are in view";
    EXPECT_FALSE(left->activeSelf() || right->activeSelf() || backLeft->activeSelf() || backRight->activeSelf());
}

TEST_F(PointerToTheField, AimsAtTheLastPatchStillToWork) {
    ASSERT_NO_FATAL_FAILURE(toTheField());
    routeDone();
    // Left: the patch farthest from where the tractor will stand, so it is not merely the nearest.
    const Vec2 at{0, -(hi.z - lo.z) * 0.5f - 3};
    const Vec3 spot = (lo + hi) * 0.5f + Vec3(at.x, 0, at.y);
    Crop_Entities* last = *std::max_element(patches.begin(), patches.end(), [&](auto* a, auto* b) {
        return glm::distance(a->transform().position(), spot) < glm::distance(b->transform().position(), spot);
    });
    placeTractor(at, 0);
    ASSERT_NE(pointer->shownPatch(), &last->transform()) << "with the field untouched, a nearer patch";
    for (auto* c : patches)
        if (c != last) work(c);
    Step();
    EXPECT_EQ(pointer->shownPatch(), &last->transform());
    // The needle leans the way that patch lies as the camera sees it.
    const Vec3 to = last->transform().position() - gm->playerCamera->transform().position();
    const Vec3 view = gm->playerCamera->transform().forward();
    const float want = std::fmod(std::atan2(to.x, to.z) * 57.29578f - std::atan2(view.x, view.z) * 57.29578f + 540.0f,
                                 360.0f) - 180.0f;
    EXPECT_NEAR(pointer->shownAngle(), want, 0.5f);
    EXPECT_GT(std::fabs(want), 5.0f) << "the case shows a lean, not straight ahead";
    // That one worked too: nothing left to aim at.
    work(last);
    Step();
    EXPECT_EQ(pointer->shownPatch(), nullptr);
    EXPECT_FALSE(scene().Find("HUD/TargetPointer", true)->activeSelf());
}

TEST_F(PointerToTheField, ARouteStillToDriveKeepsTheAimAtItsGate) {
    ASSERT_NO_FATAL_FAILURE(toTheField());
    auto* ps = tractor()->GetComponent<PathSystem>();
    ASSERT_TRUE(ps->Arrow->activeInHierarchy()) << "the fixture's route is not done";
    placeTractor({0, (hi.z - lo.z) * 0.5f + 25}, 40);
    EXPECT_EQ(pointer->shownPatch(), nullptr);
    Transform* gate = ps->waypoints[static_cast<size_t>(PathSystem::currpoint)].get();
    const Vec3 to = gate->position() - gm->playerCamera->transform().position(),
               view = gm->playerCamera->transform().forward();
    const float want = std::fmod(std::atan2(to.x, to.z) * 57.29578f - std::atan2(view.x, view.z) * 57.29578f + 540.0f,
                                 360.0f) - 180.0f;
    EXPECT_NEAR(pointer->shownAngle(), want, 0.5f) << "the needle points at the route's gate as the camera sees it";
}

}  // namespace
}  // namespace hm

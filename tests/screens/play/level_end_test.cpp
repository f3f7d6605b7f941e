// How a level ends as the player sees it: a loss says what the level still wanted and never
// praises; a goal met in time is won even if the clock runs out before its panel; one end a
// level; the clock stands while a banner holds the controls and the first key after its OK
// drives at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "core/Prompts.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScript.h"
#include "hud/LeftUndone.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class LevelEnd : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    LeveLManager* lm = nullptr;
    VHUD_Managera* hud = nullptr;

    // The level loaded (its clock set to `seconds` when given) and its mission card closed.
    void startLevel(int level, float seconds = 0.0f) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        if (seconds > 0.0f) gm->env_Objects[static_cast<size_t>(level)].levelTime = seconds;
        lm = LeveLManager::instance();
        hud = VHUD_Managera::instance();
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
    }
    LevelScriptBase* script() const { return FindObjectOfType<LevelScriptBase>(); }
    bool shown(const std::string& path) const {
        SceneObject* o = scene().Find(path, true);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) const {
        SceneObject* o = scene().Find(path, true);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Every text the player can see now, one a line.
    std::string visibleTexts() const {
        std::string all;
        for (SceneObject* root : scene().rootObjects())
            for (Text* t : root->GetComponentsInChildren<Text>())
                if (t->gameObject().activeInHierarchy() && !t->text.empty()) all += t->text + "\n";
        return all;
    }
    static bool praises(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* word : {"good", "great", "well done", "well harvested", "nice", "excellent", "congrat"})
            if (s.find(word) != std::string::npos) return true;
        return false;
    }
};

// On each kind of level, lost on the clock at its first goal or after the field was started:
// the panel names the goal in its own words and, on field work, the share reached and wanted.
TEST_F(LevelEnd, ALossSaysWhatTheLevelStillWantedAndNeverPraises) {
    struct Case {
        int level;
        const char* kind;
        int patches;          // worked before the clock runs out (field levels)
        const char* field;    // the field line, "" on levels without field work
    };
    const Case cases[] = {
        {0, "field level, at its mount step", 0, "The field: 0% done, 47% wanted"},
        {0, "field level, partly worked", 10, "The field: 25% done, 47% wanted"},
        {5, "the level whose mission begins with praise", 0, "The field: 0% done, 47% wanted"},
        {7, "delivery to the market", 0, ""},
        {8, "drive back to the farm", 0, ""},
        {12, "half field", 0, "The field: 0% done, 36% wanted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        startLevel(c.level, 5.0f);
        hud->controlMessage();
        Step(40);  // the fields take their starting state
        LevelScriptBase* s = script();
        ASSERT_TRUE(s);
        if (c.patches > 0) {
            Field_Controller* f = s->checkCorn ? s->_cornField.get() : s->_wheatField.get();
            ASSERT_TRUE(f);
            for (int i = 0; i < c.patches; ++i) f->countPatch();
        }
        const std::string goal = prompts::Expand(s->goalText(s->currentGoal().text));
        ASSERT_FALSE(goal.empty());
        Step(60 * 6);
        ASSERT_STREQ(LeveLManager::Outcome(), "failed");
        ASSERT_TRUE(shown("PanelsCanvas/LevelFailedPanel"));
        const std::string said = text("PanelsCanvas/LevelFailedPanel/Card/LeftUndone");
        EXPECT_NE(said.find("Still to do: " + goal), std::string::npos) << said;
        if (*c.field)
            EXPECT_NE(said.find(c.field), std::string::npos) << said;
        else
            EXPECT_EQ(said.find("field:"), std::string::npos) << said;
        EXPECT_FALSE(shown("HUD/Banners")) << "no banner of the running level stays under the panel";
        EXPECT_FALSE(praises(visibleTexts())) << visibleTexts();
        SceneManager::Shutdown();
    }
}

// A goal with no banner text of its own still says what it wants.
TEST_F(LevelEnd, AGoalWithoutTextIsDescribed) {
    startLevel(0);
    LevelScriptBase* s = script();
    ASSERT_TRUE(s);
    s->Objectives_Text.clear();
    EXPECT_EQ(LeftUndone::Line(*s).rfind("Still to do: Hitch the Clearing Machine\n", 0), 0u) << LeftUndone::Line(*s);
}

// The goal met in the level's last second is a win: the clock stops with it, so the time-out
// that would have come before the panel never does, and nothing shows a loss.
TEST_F(LevelEnd, AGoalMetInTheLastSecondIsWon) {
    startLevel(0, 3.0f);
    hud->controlMessage();
    Step(60 * 2 + 30);  // half a second left
    ASSERT_GT(lm->timeLeft(), 0.0f);
    gm->LevelEnd(0, true, -1);
    Step(60 * 3);
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_TRUE(shown("PanelsCanvas/LevelCompletePanel"));
    EXPECT_FALSE(shown("PanelsCanvas/LevelFailedPanel"));
    EXPECT_FALSE(shown("PanelsCanvas/FailureBackdrop"));
}

// A level ends once: a win due after the clock ended it (or the clock after a win) neither
// shows the other panel nor pays.
TEST_F(LevelEnd, ASecondEndChangesNothing) {
    for (bool lostFirst : {true, false}) {
        SCOPED_TRACE(lostFirst ? "lost, then a win comes due" : "won, then the clock runs out");
        startLevel(3);
        lm->LevelCompleted(0, !lostFirst, lostFirst ? 1 : -1);
        const int coins = PlayerPrefs::GetInt(GameManager::money, 0);
        lm->LevelCompleted(0, lostFirst, lostFirst ? -1 : 1);
        Step();
        EXPECT_STREQ(LeveLManager::Outcome(), lostFirst ? "failed" : "completed");
        EXPECT_EQ(shown("PanelsCanvas/LevelCompletePanel"), !lostFirst);
        EXPECT_EQ(shown("PanelsCanvas/LevelFailedPanel"), lostFirst);
        EXPECT_EQ(PlayerPrefs::GetInt(GameManager::money, 0), coins);
        SceneManager::Shutdown();
    }
}

// The clock stands while a banner holds the controls, from the moment it is up and while it
// types, and runs again from its OK.
TEST_F(LevelEnd, TheClockStandsWhileABannerHoldsTheControls) {
    startLevel(0);
    const float limit = lm->timeLimit();
    ASSERT_TRUE(shown("HUD/Banners/Banner0"));
    Step(60 * 5);
    EXPECT_FLOAT_EQ(lm->timeLeft(), limit);
    EXPECT_EQ(text("HUD/Clock/Time"), LeveLManager::ClockText(limit));
    ASSERT_TRUE(Input::Click("HUD/Banners/Banner0/Ok"));
    Step(60);
    EXPECT_NEAR(lm->timeLeft(), limit - 1.0f, 0.05f);
    // The next banner holds it again.
    hud->SetMessage("Drive to the corn field gate", 0);
    const float left = lm->timeLeft();
    Step(120);
    EXPECT_FLOAT_EQ(lm->timeLeft(), left);
}

// However the banner is acknowledged, the throttle held at that moment or pressed on the very
// next frame pulls at once. The banner still types a second in: its first OK shows it whole.
TEST_F(LevelEnd, TheFirstKeyAfterABannersOkDrives) {
    struct Case {
        const char* how;
        std::vector<std::string> ok;
    };
    const Case cases[] = {
        {"clicked", {R"("click": "HUD/Banners/Banner0/Ok")", R"("click": "HUD/Banners/Banner0/Ok")"}},
        {"Enter", {R"("key": "Return", "action": "down")", R"("key": "Return", "action": "up")",
                   R"("key": "Return", "action": "down")", R"("key": "Return", "action": "up")"}},
    };
    for (const Case& c : cases)
        for (bool heldBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (heldBefore ? ", W held through the banner" : ", W after OK"));
            startLevel(0);
            Step(60);
            auto* car = gm->playerVehicles[0]->GetComponent<VehicleController>();
            const Vec3 from = car->transform().position();
            if (heldBefore) Play({R"("key": "W", "action": "down")"});
            Play(c.ok);
            if (!heldBefore) Play({R"("key": "W", "action": "down")"});
            Step();
            EXPECT_TRUE(car->canControl);
            EXPECT_GT(car->controls.throttle, 0.0f) << "the first step after OK reads the key";
            Step(59);
            EXPECT_GT(glm::length(car->transform().position() - from), 0.5f);
            Play({R"("key": "W", "action": "up")"});
            SceneManager::Shutdown();
        }
}

// Level 15 posts a text for each of its two fields at once: one OK (either banner's, or Enter)
// takes both away and gives the tractor back, so no banner is left that will not close.
TEST_F(LevelEnd, BannersPostedTogetherCloseWithOneOk) {
    struct Case {
        const char* how;
        std::vector<std::string> ok;
    };
    const Case cases[] = {
        {"the upper banner's OK", {R"("click": "HUD/Banners/Banner0/Ok")"}},
        {"the lower banner's OK", {R"("click": "HUD/Banners/Banner1/Ok")"}},
        {"Enter", {R"("key": "Return", "action": "down")", R"("key": "Return", "action": "up")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        startLevel(14);
        hud->controlMessage();
        Step();
        SceneObject* tractor = gm->playerVehicles[0].get();
        tractor->SendMessage("SwitchMachines", MachineType::Watering_Machine);  // hitched
        Step(3);
        ASSERT_TRUE(shown("HUD/Banners/Banner0"));
        ASSERT_TRUE(shown("HUD/Banners/Banner1"));
        EXPECT_FALSE(tractor->GetComponent<VehicleController>()->canControl);
        Step(120);
        Play(c.ok);
        Step();
        EXPECT_FALSE(shown("HUD/Banners/Banner0"));
        EXPECT_FALSE(shown("HUD/Banners/Banner1"));
        EXPECT_TRUE(tractor->GetComponent<VehicleController>()->canControl);
        SceneManager::Shutdown();
    }
}

}  // namespace
}  // namespace hm

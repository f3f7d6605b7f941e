// The level selection: modes, level buttons, the first-run keys and the way into the game.
#include <algorithm>
#include <climits>

#include "screens/FrontendFixture.h"
#include "core/LeveLManager.h"

#include "platform/ui/Slider.h"

namespace hm {
namespace {

using LevelSelection = test::FrontendTest;

// Turns a zero-based level index into its button's path. Each farm has eleven levels, but the
// numbers run on: index 10 is Level11 in the first panel and index 11 is Level12 in the second.
std::string levelButton(int index) {
    return (index < 11 ? "Canvas/LevelPanel1/Grid/Level" : "Canvas/LevelPanel2/Grid/Level") + std::to_string(index + 1);
}

// Opens the scene on a store holding at most the unlocked count, so the mode checked below is the
// one the scene works out for itself.
TEST_F(LevelSelection, OpensModesAndLevelsUpToTheUnlockedCount) {
    struct Case {
        int unlocked;  // 0: a fresh install
        int mode;
        bool mode2Open;
        int usable;
    };
    // The cases sit on the edges: 11 fills the corn farm and leaves the wheat farm locked, 12
    // opens it, and 23 and 40 go past the last of the 22 levels.
    for (Case c : {Case{0, 1, false, 1}, Case{5, 1, false, 5}, Case{11, 1, false, 11}, Case{12, 2, true, 12},
                   Case{23, 2, true, 22}, Case{40, 2, true, 22}}) {
        SCOPED_TRACE(c.unlocked);
        PlayerPrefs::DeleteAll();
        if (c.unlocked) PlayerPrefs::SetInt("unlockedlevel", c.unlocked);
        Open("Level Selection");
        EXPECT_EQ(PlayerPrefs::GetInt("Mode"), c.mode);
        // Too large a count is left in the store as it was; only the number of usable buttons
        // stops at 22. A missing count is written as 1.
        EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), c.unlocked ? c.unlocked : 1);
        EXPECT_TRUE(button("Corn Farm")->interactable);
        EXPECT_FALSE(shown("Canvas/ModePanel/Corn Farm/Lock"));
        EXPECT_EQ(button("Wheat Farm")->interactable, c.mode2Open);
        EXPECT_EQ(shown("Canvas/ModePanel/Wheat Farm/Lock"), !c.mode2Open);
        int usable = 0;
        for (int i = 0; i < 22; ++i) {
            const bool on = button(levelButton(i))->interactable;
            // The usable buttons must be the first ones without a gap: a count of 5 opens indices
            // 0 to 4 and no others.
            EXPECT_EQ(on, i < c.usable) << "level index " << i;
            usable += on;
        }
        EXPECT_EQ(usable, c.usable);
    }
}

// A damaged or edited save with values that name no farm or level (a farm count of -1 or 3,
// an unlocked count of -3) leaves what every player starts with: the corn farm and its first
// level open, and finishing that level opens the next. A farm count past the two farms opens
// the wheat farm no more than the unlocked count does.
TEST_F(LevelSelection, OutOfRangeSavedValuesLeaveTheFirstFarmAndLevelOpen) {
    // INT_MIN is taken as the mark for a missing key, so INT_MIN + 1 stands in as the lowest
    // number that is really stored.
    struct Case {
        int mode, unlocked;  // INT_MIN: the key is left out
        bool wheat;          // the wheat farm opens (by the unlocked count alone)
    } cases[] = {{-1, 5, false},   {1, -3, false},           {-1, -3, false},       {0, 0, false},
                 {INT_MIN + 1, INT_MIN + 1, false}, {-7, INT_MIN, false}, {3, 5, false},
                 {7, INT_MIN, false}, {INT_MAX, 1, false}, {3, 14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " / " + std::to_string(c.unlocked));
        PlayerPrefs::DeleteAll();
        if (c.mode != INT_MIN) PlayerPrefs::SetInt("Mode", c.mode);
        if (c.unlocked != INT_MIN) PlayerPrefs::SetInt("unlockedlevel", c.unlocked);
        Open("Level Selection");
        // The stored farm is replaced by one that follows from the unlocked count: 3 with 14
        // unlocked becomes 2, and INT_MAX with 1 unlocked becomes 1.
        EXPECT_EQ(PlayerPrefs::GetInt("Mode"), c.wheat ? 2 : 1);
        EXPECT_GE(PlayerPrefs::GetInt("unlockedlevel"), 1);
        EXPECT_EQ(button("Wheat Farm")->interactable, c.wheat);
        EXPECT_EQ(shown("Canvas/ModePanel/Wheat Farm/Lock"), !c.wheat);
        ASSERT_TRUE(button("Corn Farm")->interactable);
        // The farm has to be chosen before its level panel shows, so the level buttons are checked
        // after this press.
        ASSERT_TRUE(press("Corn Farm"));
        EXPECT_TRUE(shown("Canvas/LevelPanel1"));
        EXPECT_TRUE(button(levelButton(0))->interactable);
        // Picks the last corn level that should be open: 5 unlocked gives index 4, 14 is capped to
        // 11 and gives index 10, and anything at or below 1 gives index 0.
        EXPECT_EQ(button(levelButton(c.unlocked > 1 ? std::min(c.unlocked, 11) - 1 : 0))->interactable, true);
        ASSERT_TRUE(press(levelButton(0)));
        EXPECT_EQ(GameManager::levels, 0);
        EXPECT_TRUE(shown("Canvas/Loading")) << "level 1 loads";
    }
}

// Finishing level 1 on a damaged count opens level 2, whatever the count read.
TEST_F(LevelSelection, CompletingTheFirstLevelOnANegativeCountOpensTheSecond) {
    for (int stored : {-3, 0, INT_MIN + 1}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("unlockedlevel", stored);
        // The current level is static and survives from test to test, so it is set before the
        // scene is built.
        GameManager::levels = 0;
        Load([](Scene& s) { s.CreateObject("GameManager")->AddComponent<LeveLManager>(); }, "Game");
        Step();
        LeveLManager::instance()->LevelCompleted(0, true, -1);
        // Adding one to the stored count would give -2 for -3; the result has to come from the
        // level just finished, index 0, whose successor is level 2.
        EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 2);
    }
}

TEST_F(LevelSelection, AFreshInstallWritesTheFirstRunKeys) {
    Open("Level Selection");
    for (const char* key : {"Mode", "unlockedlevel", "c1"}) EXPECT_EQ(PlayerPrefs::GetInt(key), 1) << key;
    for (const char* key : {"soundStatus", "controlUsed"}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        // The default of -1 tells a stored 0 from a key that is absent.
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0) << key;
    }
}

// With 14 unlocked both farms are open. Choosing the corn farm stores mode 1, yet the next opening
// of the scene puts it back to 2, so the choice does not lock the wheat farm.
TEST_F(LevelSelection, ChoosingAModeStoresItAndTheNextVisitOpensBothAgain) {
    PlayerPrefs::SetInt("unlockedlevel", 14);
    Open("Level Selection");
    ASSERT_TRUE(press("Corn Farm"));
    EXPECT_EQ(PlayerPrefs::GetInt("Mode"), 1);
    EXPECT_EQ(LevelHandelers::index, 0);
    EXPECT_TRUE(shown("Canvas/LevelPanel1"));
    EXPECT_FALSE(shown("Canvas/ModePanel"));
    ASSERT_TRUE(press("Canvas/LevelPanel1/Back"));
    EXPECT_TRUE(shown("Canvas/ModePanel"));
    EXPECT_FALSE(shown("Canvas/LevelPanel1"));
    Open("Level Selection");
    EXPECT_EQ(PlayerPrefs::GetInt("Mode"), 2);
    ASSERT_TRUE(press("Wheat Farm"));
    // The index is that of the farm's first level, 0 for corn and 11 for wheat, the same split
    // levelButton uses.
    EXPECT_EQ(LevelHandelers::index, 11);
    EXPECT_TRUE(shown("Canvas/LevelPanel2"));
}

TEST_F(LevelSelection, StartingALockedModeShowsTheNoticeAndLoadsNothing) {
    Open("Level Selection");
    auto* lh = FindObjectOfType<LevelHandelers>();
    // The handlers are called directly because the locked farm's button is not interactable on a
    // fresh store and could not be pressed.
    lh->modeSelection2();
    lh->Onlevel_select();
    EXPECT_TRUE(shown("Canvas/LockPanel"));
    // Twelve seconds is longer than the loading bar takes, about ten as the next test shows, so a
    // load started by mistake would have changed the scene by now.
    Seconds(12);
    EXPECT_EQ(active(), "Level Selection");
    ASSERT_TRUE(press("Canvas/LockPanel/Card/Ok"));
    EXPECT_FALSE(shown("Canvas/LockPanel"));
}

TEST_F(LevelSelection, ALevelButtonLoadsTheGameOnThatLevelBehindTheBar) {
    struct Case {
        int index;
        const char* event;
    };
    for (Case c : {Case{0, "Level 1 Loading"}, Case{11, "Level 12 Loading"}}) {
        SCOPED_TRACE(c.index);
        // Twelve is the smallest count that opens both the wheat farm and its first level, index
        // 11.
        PlayerPrefs::SetInt("unlockedlevel", 12);
        // Ad calls and sent events outlast a scene, so they are cleared for each case; otherwise
        // the second would count the first one's HideBanner too.
        AdService::instance().Reset();
        Analytics::ClearSent();
        Open("Level Selection");
        ASSERT_TRUE(press(c.index < 11 ? "Corn Farm" : "Wheat Farm"));
        ASSERT_TRUE(press(levelButton(c.index)));
        EXPECT_EQ(GameManager::levels, c.index);
        EXPECT_TRUE(shown("Canvas/Loading"));
        EXPECT_EQ(AdService::instance().count(AdCallKind::HideBanner), 1);
        // back() on an empty list is undefined, so the test must stop here if nothing was sent.
        ASSERT_FALSE(Analytics::sent().empty());
        EXPECT_EQ(Analytics::sent().back(), c.event);
        // The two waits bracket the bar: the scene is unchanged after 9.8 seconds and the game is
        // up by 10.2.
        Seconds(9.8f);
        EXPECT_EQ(active(), "Level Selection");
        Seconds(0.4f);
        EXPECT_EQ(active(), "Game");
    }
}

// The amount is padded to four digits, so 42 reads "0042", while a longer number such as 31337 is
// shown whole.
TEST_F(LevelSelection, CoinsFollowTheStoreEveryFrameAndBackGoesToTheGarage) {
    PlayerPrefs::SetInt("money", 42);
    Open("Level Selection");
    EXPECT_EQ(text("Canvas/Coins/Amount"), "0042");
    PlayerPrefs::SetInt("money", 31337);
    // One frame is enough for the label to pick up the new amount; no event or reopening is
    // needed.
    Step();
    EXPECT_EQ(text("Canvas/Coins/Amount"), "31337");
    ASSERT_TRUE(press("Canvas/ModePanel/Back"));
    Step();
    EXPECT_EQ(active(), "VehicalSelection");
}

TEST_F(LevelSelection, TheTipsCarouselWrapsBothWays) {
    Open("Level Selection");
    auto* changer = FindObjectOfType<LevelChanger>();
    // The wrap from 0 back to 3 expected below holds only for four tips.
    ASSERT_EQ(changer->levels.size(), 4u);
    // True when tip i is showing and every other one is hidden, so a tip left on beside the new
    // one fails as well.
    auto only = [&](int i) {
        for (size_t k = 0; k < changer->levels.size(); ++k)
            if (changer->levels[k]->activeSelf() != (static_cast<int>(k) == i)) return false;
        return true;
    };
    EXPECT_TRUE(only(0));
    ASSERT_TRUE(press("PreviousTip"));
    EXPECT_EQ(LevelChanger::counter, 3);
    EXPECT_TRUE(only(3));
    ASSERT_TRUE(press("NextTip"));
    EXPECT_EQ(LevelChanger::counter, 0);
    EXPECT_TRUE(only(0));
}

}  // namespace
}  // namespace hm

/*
 * Gives the front-end tests a clean process state, the registered scenes and helpers to walk
 * through them as a player does. SetUp clears the stores, services and class statics, adds the
 * engine modules and registers a builder for each scene name, so a test then calls Open and goes
 * on by pressing buttons and letting frames pass. The lookup helpers build on one another, from an
 * object's path to its Button or Text. TearDown undoes the global state again, because it outlives
 * the scene and would leak into the next test.
 */
#pragma once
// The real front-end scenes, headless, in build order, with small stand-ins for the play scene
// and the practice farm; an empty preference store, fresh services and a fixed date.
#include <gtest/gtest.h>

#include "screens/FrontendScenes.h"
#include "controls/Tweening.h"
#include "core/GameManager.h"
#include "screens/main_menu/Check_Daily_Reward.h"
#include "screens/level_selection/LevelHandelers.h"
#include "screens/main_menu/MainMenuManager.h"
#include "screens/garage/VehicalSelection.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/UiModule.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/LocalDate.h"
#include "platform/services/OsServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/SettingPanel.h"
#include "support/SceneFixture.h"

namespace hm::test {

class FrontendTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        PlayerPrefs::DeleteAll();
        AdService::instance().Reset();
        Analytics::ClearSent();
        OsServices::Reset();
        LocalDate::SetOverride({2026, 3, 10});
        // Comes before any scene is opened, since the scenes' code reads these statics when it
        // runs.
        resetStatics();
        Engine::instance().ClearQuit();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        Engine::instance().AddModule(std::make_shared<NullRenderer>());
        Engine::instance().AddModule(std::make_shared<UiModule>());
        // The names must match the strings the game loads and the tests compare with active(), odd
        // spellings and spaces included.
        SceneManager::Register("Splash", [](Scene& s) { content::BuildSplashScene(s); });
        SceneManager::Register("MainMenu", [](Scene& s) { content::BuildMainMenuScene(s); });
        SceneManager::Register("VehicalSelection", [](Scene& s) { content::BuildGarageScene(s); });
        SceneManager::Register("Level Selection", [](Scene& s) { content::BuildLevelSelectionScene(s); });
        SceneManager::Register("Game", [](Scene& s) { s.CreateObject("Play"); });
        SceneManager::Register("Gameplay_city", [](Scene& s) { s.CreateObject("Practice"); });
    }
    void TearDown() override {
        SceneTest::TearDown();
        PlayerPrefs::DeleteAll();
        LocalDate::ClearOverride();
        AdService::instance().Reset();
        OsServices::Reset();
        resetStatics();
        Engine::instance().ClearQuit();
        // SetUp does not touch the audio pause and volume, so what a test did to them has to be
        // undone here.
        AudioListener::setPause(false);
        AudioListener::setVolume(1.0f);
    }
    // Class statics survive a scene change. A test that starts over in a loop can call this
    // between rounds as well.
    static void resetStatics() {
        VehicalSelection::checkTractorCost = VehicalSelection::checkWheatHarvesterCost =
            VehicalSelection::checkCornHarvesterCost = 0;
        VehicalSelection::inUse[0] = VehicalSelection::inUse[1] = VehicalSelection::inUse[2] = 0;
        // With a reward available the main menu opens with the reward card up, so tests close that
        // card before they use the buttons behind it.
        Check_Daily_Reward::DailyRewardAvailable = true;
        Check_Daily_Reward::RewardDayNo = Check_Daily_Reward::CurrentDayNo = 0;
        LevelHandelers::index = 0;
        LevelChanger::counter = 0;
        MainMenuManager::instance = nullptr;
        GameManager::levels = 0;
        SettingPanel::issound = SettingPanel::ismusic = false;
    }

    // Loads a scene of the build at once and runs its first frame.
    static void Open(const std::string& name) {
        SceneManager::LoadImmediately(name);
        Step();
    }
    static std::string active() { return SceneManager::GetActiveScene()->name(); }
    // The object found may be inactive, which is why shown() looks at activeInHierarchy too.
    static SceneObject* object(std::string_view path) { return scene().Find(path, true); }
    // A path that finds nothing counts as not shown, the same as a hidden object.
    static bool shown(std::string_view path) {
        SceneObject* o = object(path);
        return o && o->activeInHierarchy();
    }
    static std::string text(std::string_view path) {
        SceneObject* o = object(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        // Returns a readable marker instead of an empty string, so a failed comparison names the
        // path that had no text.
        return t ? t->text : "<no text at " + std::string(path) + ">";
    }
    static Button* button(std::string_view path) {
        SceneObject* o = object(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // Presses the button at `path` as a player would: only when shown and usable.
    static bool press(std::string_view path) {
        Button* b = button(path);
        // EXPECT notes a missing button without stopping, and the call then returns false; callers
        // wrap it in ASSERT_TRUE when the next steps depend on the press.
        EXPECT_TRUE(b) << "no button at " << path;
        return b && b->Press();
    }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 10.5 gives 630 frames and
    // 1.1 gives 66.
    static void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Waits out a button panel's slide into its place.
    static void SlideIn() { Seconds(Tweening::kSlideSeconds + 0.1f); }
};

}  // namespace hm::test

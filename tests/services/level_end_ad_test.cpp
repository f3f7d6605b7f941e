// The interstitial (on the desktop the house ad, a real panel) never covers an end panel and
// never follows a loss: a won level owes it to the screen the player leaves the end panel for,
// which shows it on its first frame; the end panel itself works untouched.
#include <gtest/gtest.h>

#include "core/LeveLManager.h"
#include "screens/FrontendScenes.h"
#include "platform/engine/Screen.h"
#include "platform/services/AdService.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class LevelEndAd : public test::GameSceneTest {
protected:
    std::shared_ptr<HouseAds> ads;
    void SetUp() override {
        GameSceneTest::SetUp();
        AdService::instance().Reset();
        ads = std::make_shared<HouseAds>();
        Engine::instance().AddModule(ads);
        AdService::instance().SetPresenter(ads->MakePresenter());
        AdService::instance().Initialize();
    }
    void TearDown() override {
        AdService::instance().Reset();
        GameSceneTest::TearDown();
    }
    // A touch at the middle of `path`, through the event system as a player's finger.
    static void tapOn(const std::string& path) {
        UiLayout::Update(scene());
        SceneObject* o = scene().Find(path, true);
        ASSERT_TRUE(o) << path;
        Vec3 c[4];
        RectTransform::Of(*o)->GetWorldCorners(c);
        // Screen points count up from the bottom; a tap's reference pixels down from the top.
        const float x = (c[0].x + c[2].x) * 0.5f / static_cast<float>(Screen::width()) * 1280.0f;
        const float y = 720.0f - (c[0].y + c[2].y) * 0.5f / static_cast<float>(Screen::height()) * 720.0f;
        Play({"\"tap\": [" + std::to_string(x) + ", " + std::to_string(y) + "]"});
        Step();
    }
};

TEST_F(LevelEndAd, AWonLevelShowsTheAdOnTheScreenThePlayerGoesToNextAndALossNever) {
    struct Case {
        const char* how;
        bool won;
        const char* leave;  // the end panel's button pressed
        bool adNext;        // the next screen shows the ad
    };
    const Case cases[] = {
        {"won, Next", true, "PanelsCanvas/LevelCompletePanel/Card/Next", true},
        {"won, Restart", true, "PanelsCanvas/LevelCompletePanel/Card/Restart", true},
        {"out of time, Restart", false, "PanelsCanvas/LevelFailedPanel/Card/Restart", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LoadGame(3);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step(5);
        const int asked = AdService::instance().count(AdCallKind::ShowInterstitial);
        LeveLManager::instance()->LevelCompleted(0, c.won, c.won ? -1 : 1);
        Step(30);
        EXPECT_EQ(ads->interstitial(), nullptr) << "nothing over the end panel";
        EXPECT_EQ(AdService::instance().count(AdCallKind::ShowInterstitial), asked);
        EXPECT_FALSE(scene().Find("PanelsCanvas/RateUsPanel", true)->activeInHierarchy());
        // The end panel takes the player's touch at once.
        tapOn(c.leave);
        Step(2);
        ASSERT_NE(scene().Find("PanelsCanvas/MissionPanel"), nullptr) << "the next level's mission card";
        EXPECT_EQ(ads->interstitial() != nullptr, c.adNext);
        EXPECT_EQ(AdService::instance().count(AdCallKind::ShowInterstitial), asked + (c.adNext ? 1 : 0));
        if (c.adNext) {
            tapOn("HouseAds Interstitial/Card/Close");
            EXPECT_EQ(ads->interstitial(), nullptr) << "closed by its close control";
        }
        // Owed once: the level after that opens with no ad.
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        ASSERT_TRUE(Input::Click("HUD/HudButtons/Pause"));
        ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Restart"));
        Step(2);
        EXPECT_EQ(ads->interstitial(), nullptr);
        SceneManager::Shutdown();
    }
}

// Left for the main menu, the won level's ad comes up over the menu.
TEST_F(LevelEndAd, AWonLevelLeftForTheMenuShowsTheAdOverTheMenu) {
    SceneManager::Register("MainMenu", [](Scene& s) { content::BuildMainMenuScene(s); });
    LoadGame(3);
    Step();
    ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
    Step();
    LeveLManager::instance()->LevelCompleted(0, true, -1);
    Step(30);
    ASSERT_EQ(ads->interstitial(), nullptr);
    tapOn("PanelsCanvas/LevelCompletePanel/Card/Main Menu");
    Step(2);
    ASSERT_EQ(scene().name(), "MainMenu");
    EXPECT_NE(ads->interstitial(), nullptr);
}

}  // namespace
}  // namespace hm

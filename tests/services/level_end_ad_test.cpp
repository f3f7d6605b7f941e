// Every level end asks for an interstitial; on the desktop that is the house ad, a real panel
// over the end panel. The end panel is up at once underneath (the ad never holds it back), the
// ad takes every touch until its close control is pressed, and then the end panel works.
#include <gtest/gtest.h>

#include "core/LeveLManager.h"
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

TEST_F(LevelEndAd, EveryLevelEndShowsTheHouseAdOverTheEndPanelThatWorksOnceTheAdIsClosed) {
    struct Case {
        const char* how;
        const char* panel;
    };
    for (Case c : {Case{"won", "PanelsCanvas/LevelCompletePanel"}, Case{"out of time", "PanelsCanvas/LevelFailedPanel"}}) {
        SCOPED_TRACE(c.how);
        LoadGame(3);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step(5);
        const int asked = AdService::instance().count(AdCallKind::ShowInterstitial);
        LeveLManager* lm = LeveLManager::instance();
        lm->LevelCompleted(0, std::string(c.how) == "won", std::string(c.how) == "won" ? -1 : 1);
        Step();
        EXPECT_EQ(AdService::instance().count(AdCallKind::ShowInterstitial), asked + 1);
        ASSERT_NE(ads->interstitial(), nullptr);
        SceneObject* panel = scene().Find(c.panel, true);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->activeInHierarchy()) << "the end panel is up under the ad";
        EXPECT_GT(ads->interstitial()->GetComponent<Canvas>()->sortingOrder,
                  scene().Find("PanelsCanvas")->GetComponent<Canvas>()->sortingOrder);

        // Under the ad the end panel takes no touch.
        const std::string restart = std::string(c.panel) + "/Card/Restart";
        tapOn(std::string(c.panel) + "/Card/Main Menu");
        EXPECT_EQ(scene().name(), "Game");
        EXPECT_FALSE(scene().Find("PanelsCanvas/RateUsPanel", true)->activeInHierarchy());
        EXPECT_EQ(LeveLManager::instance(), lm);
        EXPECT_TRUE(panel->activeInHierarchy());
        ASSERT_NE(ads->interstitial(), nullptr);

        tapOn("HouseAds Interstitial/Card/Close");
        EXPECT_EQ(ads->interstitial(), nullptr) << "closed by its close control";
        EXPECT_EQ(scene().Find("HouseAds Interstitial"), nullptr);
        ASSERT_TRUE(panel->activeInHierarchy()) << "the end panel stays";
        tapOn(restart);
        Step(2);
        EXPECT_NE(scene().Find("PanelsCanvas/MissionPanel"), nullptr);
        EXPECT_FALSE(scene().Find(c.panel, true)->activeInHierarchy()) << "restarted from the end panel";
        SceneManager::Shutdown();
    }
}

}  // namespace
}  // namespace hm

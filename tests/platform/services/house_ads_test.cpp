// The house ads as the player sees them: a banner strip that follows the player from scene to
// scene, and an interstitial that covers the screen until closed.
#include <gtest/gtest.h>

#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/services/HouseAds.h"
#include "platform/services/NoticeToast.h"
#include "platform/services/OsServices.h"
#include "platform/services/ServiceSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Drives the ads through AdService and checks what ends up in the scene. SetUp clears the
// process-wide ad and OS state, gives the engine a HouseAds module and hands that module's
// presenter to the service, so a Show call travels from the service through the presenter to
// objects the tests look up by path. Button presses and the Back key travel the other way, and
// pages opened by them are read back from OsServices. The last test uses a plain scene fixture to
// put NoticeToast through the same checks of showing, timing out and losing its module.
class HouseAdPanels : public test::SceneTest {
protected:
    std::shared_ptr<HouseAds> module;
    void SetUp() override {
        SceneTest::SetUp();
        AdService::instance().Reset();
        OsServices::Reset();
        // Owned twice, by this member and by the engine, so a test that wants the module destroyed
        // has to let go of both.
        module = std::make_shared<HouseAds>();
        Engine::instance().AddModule(module);
        AdService::instance().SetPresenter(module->MakePresenter());
        SceneManager::Register("MainMenu", [](Scene&) {});
        SceneManager::Register("VehicalSelection", [](Scene&) {});
        // Loaded at once, not on a later step, so a scene is already there when the service
        // initializes and the first ad is asked for.
        SceneManager::LoadImmediately("MainMenu");
        AdService::instance().Initialize();
    }
    void TearDown() override {
        AdService::instance().Reset();
        OsServices::Reset();
        SceneTest::TearDown();
    }
    // Null when either the object or its Button is missing, which lets a test assert that a button
    // exists before pressing it.
    static Button* ButtonAt(const std::string& path) {
        SceneObject* o = scene().Find(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
};

TEST_F(HouseAdPanels, TheBannerIsAFullWidthTopStripThatFollowsSceneLoads) {
    AdService::instance().ShowBanner(AdPosition::Top, AdSize::SmartBanner);
    SceneObject* b = module->banner();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(&b->scene(), &scene());
    EXPECT_EQ(b->GetComponent<Canvas>()->sortingOrder, HouseAds::kBannerOrder);
    auto* strip = RectTransform::Of(*scene().Find("HouseAds Banner/Strip"));
    EXPECT_EQ(strip->anchorMin(), Vec2(0.0f, 1.0f));
    EXPECT_EQ(strip->anchorMax(), Vec2(1.0f, 1.0f)) << "the whole width";
    EXPECT_EQ(strip->pivot().y, 1.0f) << "hanging from the top";
    // No frame has run since the banner was made, so the layout is done by hand, parent canvas
    // before the strip that is measured inside it.
    b->GetComponent<Canvas>()->Layout();
    strip->Layout();
    Vec3 corners[4];  // bottom-left, top-left, top-right, bottom-right, in screen pixels
    strip->GetWorldCorners(corners);
    // The banner height is in canvas units and the corners are in pixels: at a scale factor of 2
    // the strip must measure twice kBannerHeight.
    const float s = b->GetComponent<Canvas>()->scaleFactor();
    EXPECT_NEAR(corners[1].y, static_cast<float>(Screen::height()), 0.5f);
    EXPECT_NEAR(corners[1].y - corners[0].y, AdService::kBannerHeight * s, 0.5f);
    EXPECT_NEAR(corners[0].x, 0.0f, 0.5f);
    EXPECT_NEAR(corners[3].x, static_cast<float>(Screen::width()), 0.5f);

    // LoadScene is given two steps to take effect. The banner is asked for again afterwards
    // because the earlier pointer belonged to the scene that was left.
    SceneManager::LoadScene("VehicalSelection");
    Step(2);
    ASSERT_EQ(scene().name(), "VehicalSelection");
    ASSERT_NE(module->banner(), nullptr);
    EXPECT_EQ(&module->banner()->scene(), &scene()) << "put back into the new scene";
    EXPECT_NE(scene().Find("HouseAds Banner"), nullptr);

    AdService::instance().HideBanner();
    Step();
    EXPECT_EQ(scene().Find("HouseAds Banner"), nullptr);
    // One more load after hiding: whatever carries the banner into a new scene must not bring back
    // one that was hidden.
    SceneManager::LoadScene("MainMenu");
    Step(2);
    EXPECT_EQ(scene().Find("HouseAds Banner"), nullptr) << "a hidden banner stays hidden";
}

TEST_F(HouseAdPanels, TheInterstitialCoversTheScreenUntilThePlayerClosesIt) {
    AdService::instance().ShowInterstitial();
    ASSERT_NE(module->interstitial(), nullptr);
    EXPECT_TRUE(AdService::instance().calls().back().shown);
    auto* shade = scene().Find("HouseAds Interstitial/Shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_TRUE(shade->GetComponent<Image>()->raycastTarget) << "takes the touches meant for what is under it";
    EXPECT_EQ(RectTransform::Of(*shade)->anchorMin(), Vec2(0.0f));
    EXPECT_EQ(RectTransform::Of(*shade)->anchorMax(), Vec2(1.0f));

    AdService::instance().ShowInterstitial();  // one at a time
    // Both scenes are registered empty and no banner is up, so the one canvas counted here is the
    // interstitial's; a second call that stacked another would make it two.
    EXPECT_EQ(scene().FindObjectsOfType<Canvas>().size(), 1u);

    Button* close = ButtonAt("HouseAds Interstitial/Card/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->Press());
    Step();
    EXPECT_EQ(module->interstitial(), nullptr);
    EXPECT_EQ(scene().Find("HouseAds Interstitial"), nullptr);
    EXPECT_TRUE(OsServices::openedAddresses().empty());
}

TEST_F(HouseAdPanels, BackClosesTheInterstitialAndOnlyWhileItIsOpen) {
    // A frame as the input module starts it: the keys of the frame before are let go.
    const auto frame = [](bool backDown) {
        // The key goes down before the step, so the module sees it during that frame, and is
        // released after it, so one call stands for one press of Back.
        Input::NewFrame();
        if (backDown) Input::FeedKey(KeyCode::Escape, true);
        Step();
        if (backDown) Input::FeedKey(KeyCode::Escape, false);
    };
    frame(true);  // nothing open: Back is left to the scene
    AdService::instance().ShowInterstitial();
    ASSERT_NE(module->interstitial(), nullptr);
    // Also shows that the Back pressed before the ad existed was not saved up to close it now.
    frame(false);
    EXPECT_NE(module->interstitial(), nullptr) << "no key, no close";
    frame(true);
    EXPECT_EQ(module->interstitial(), nullptr);
    frame(false);
    EXPECT_EQ(scene().Find("HouseAds Interstitial"), nullptr);
    EXPECT_TRUE(OsServices::openedAddresses().empty()) << "closing is not rating";
}

TEST_F(HouseAdPanels, RatingFromTheAdOpensTheStorePage) {
    AdService::instance().ShowInterstitial();
    ASSERT_TRUE(ButtonAt("HouseAds Interstitial/Card/Rate")->Press());
    Step();
    EXPECT_EQ(scene().Find("HouseAds Interstitial"), nullptr);
    // Comparing the whole list proves that one press opened exactly one page, and that it is the
    // store page of the settings in force.
    EXPECT_EQ(OsServices::openedAddresses(), std::vector<std::string>{ServiceSettings::Current().storePage});

    AdService::instance().ShowBanner();
    ASSERT_TRUE(ButtonAt("HouseAds Banner/Strip")->Press());
    // The strip is itself the button, and its press adds a second entry to the one left by the
    // interstitial.
    EXPECT_EQ(OsServices::openedAddresses().size(), 2u);
}

TEST_F(HouseAdPanels, OnceTheModuleIsGoneTheServiceDrawsNothing) {
    // Drops the engine's reference, and the next line the fixture's. The service still holds the
    // presenter made in SetUp, which must cope with its module being gone: calls are still
    // recorded, but as not shown.
    Engine::instance().RemoveModules();
    module.reset();
    AdService::instance().ShowBanner();
    AdService::instance().ShowInterstitial();
    EXPECT_EQ(scene().FindObjectsOfType<Canvas>().size(), 0u);
    EXPECT_FALSE(AdService::instance().calls().back().shown);
}

class Notice : public test::SceneTest {};

TEST_F(Notice, AShareNoticeShowsForAFewRealSecondsEvenWhilePaused) {
    Load([](Scene&) {});
    auto toast = std::make_shared<NoticeToast>();
    Engine::instance().AddModule(toast);
    // The handler is kept apart from the toast and outlives it at the end of the test.
    auto show = toast->Handler();
    Time::setTimeScale(0.0f);  // e.g. the pause panel is open
    show("Copied to the clipboard");
    ASSERT_NE(toast->current(), nullptr);
    EXPECT_EQ(toast->current()->GetComponent<Canvas>()->sortingOrder, NoticeToast::kOrder);
    EXPECT_FALSE(scene().Find("Notice/Pill")->GetComponent<Image>()->raycastTarget) << "never takes a touch";
    // Counts 60 steps to a second: if kSeconds were 3, the notice must still be there after 174
    // steps and gone after 182. With the time scale at zero, a timer on scaled time would never
    // run out.
    Step(static_cast<int>(NoticeToast::kSeconds * 60.0) - 6);
    EXPECT_NE(scene().Find("Notice"), nullptr);
    Step(8);
    EXPECT_EQ(scene().Find("Notice"), nullptr);

    show("one");
    show("two");  // replaces
    // The step gives the replaced notice a frame to leave the scene before canvases are counted.
    Step();
    EXPECT_EQ(scene().FindObjectsOfType<Canvas>().size(), 1u);
    Engine::instance().RemoveModules();
    toast.reset();
    show("nobody draws this");  // the module is gone: nothing happens
}

}  // namespace
}  // namespace hm

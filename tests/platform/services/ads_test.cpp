// The ad service: every call recorded, harmless repeats, the banner's life, the off switch.
#include <gtest/gtest.h>

#include "platform/services/AdService.h"
#include "platform/services/ServiceSettings.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Counts what it was asked to draw.
struct CountingPresenter : AdPresenter {
    // The counters belong to the test and are only pointed to, so the counts can still be read
    // after the service has dropped the presenter.
    int* shows;
    int* hides;
    int* interstitials;
    // While false, ShowInterstitial returns false and leaves its counter alone, as if there were
    // no ad to show.
    bool ready = true;
    CountingPresenter(int* s, int* h, int* i) : shows(s), hides(h), interstitials(i) {}
    void ShowBanner(AdPosition, AdSize) override { ++*shows; }
    void HideBanner() override { ++*hides; }
    bool ShowInterstitial() override {
        if (ready) ++*interstitials;
        return ready;
    }
};

// Puts a counting presenter behind the shared AdService for each test. The service and the
// settings outlive a test, so both are put back in TearDown.
class Ads : public test::SceneTest {
protected:
    int shows = 0, hides = 0, interstitials = 0;
    // Not owned: SetUp moves the presenter into the service, so this is usable only while the
    // service still holds that presenter.
    CountingPresenter* presenter = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        // Saved before a test can replace the process-wide settings. TearDown installs this copy
        // again.
        saved = ServiceSettings::Current();
        AdService::instance().Reset();
        auto p = std::make_unique<CountingPresenter>(&shows, &hides, &interstitials);
        presenter = p.get();
        AdService::instance().SetPresenter(std::move(p));
    }
    void TearDown() override {
        AdService::instance().Reset();
        ServiceSettings::SetCurrent(saved);
        SceneTest::TearDown();
    }
    static AdService& ads() { return AdService::instance(); }
    ServiceSettings saved;
};

TEST_F(Ads, TheMainMenuRoundRecordsEveryCallInOrder) {
    for (int visit = 0; visit < 3; ++visit) {  // each return to the main menu
        ads().Initialize();
        ads().ShowBanner(AdPosition::Top, AdSize::SmartBanner);
    }
    ads().HideBanner();  // a level is chosen
    ads().ShowInterstitial();  // the level ends
    ads().HideBanner();        // harmless with none shown

    std::vector<AdCallKind> kinds;
    for (auto& c : ads().calls()) kinds.push_back(c.kind);
    using K = AdCallKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Initialize, K::ShowBanner, K::Initialize, K::ShowBanner, K::Initialize,
                                     K::ShowBanner, K::HideBanner, K::ShowInterstitial, K::HideBanner}));
    // Index 1 is the first ShowBanner, right after the first Initialize, and must carry the
    // arguments it was called with.
    EXPECT_EQ(ads().calls()[1].position, AdPosition::Top);
    EXPECT_EQ(ads().calls()[1].size, AdSize::SmartBanner);
    EXPECT_TRUE(ads().initialized());
    // Each of the three visits reaches the presenter, although the banner was already up on the
    // second and third.
    EXPECT_EQ(shows, 3);
    EXPECT_EQ(hides, 1) << "hiding with no banner up draws nothing";
    // The last call is the second HideBanner, which had nothing to act on, so its record is not
    // marked as shown.
    EXPECT_FALSE(ads().calls().back().shown);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(ads().interstitialsShown(), 1);
    EXPECT_EQ(ads().count(K::Initialize), 3);
}

TEST_F(Ads, TheBannerStaysUpAcrossSceneLoadsUntilHidden) {
    Load([](Scene&) {}, "MainMenu");
    ads().Initialize();
    ads().ShowBanner();
    SceneManager::Register("Level Selection", [](Scene&) {});
    SceneManager::LoadScene("Level Selection");
    // The scene change is checked only after a frame has run, and the presenter must not have been
    // asked to hide on the way.
    Step();
    EXPECT_EQ(scene().name(), "Level Selection");
    EXPECT_TRUE(ads().bannerVisible());
    EXPECT_EQ(hides, 0);
    ads().HideBanner();
    EXPECT_FALSE(ads().bannerVisible());
}

TEST_F(Ads, NothingShowsBeforeInitialiseOrWhenSwitchedOff) {
    {
        test::LogCapture log;
        ads().ShowBanner();
        ads().ShowInterstitial();
        EXPECT_TRUE(log.contains("before initialise"));
    }
    EXPECT_EQ(shows + interstitials, 0);
    EXPECT_EQ(ads().calls().size(), 2u) << "recorded all the same";

    struct Case {
        const char* how;
        std::function<void()> switchOff;
    };
    // Two independent ways to switch ads off, which must lead to the same result. The first edits
    // a copy of the settings and installs it, the second tells the service directly.
    const Case cases[] = {
        {"the settings file", [] {
             ServiceSettings s = ServiceSettings::Current();
             s.houseAds = false;
             ServiceSettings::SetCurrent(s);
         }},
        {"SetEnabled", [] { AdService::instance().SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        ads().Reset();
        // Undoes the settings change of the round before. Otherwise houseAds would still be false
        // in the SetEnabled round, which would then pass whatever SetEnabled did.
        ServiceSettings::SetCurrent(saved);
        shows = interstitials = 0;
        auto p = std::make_unique<CountingPresenter>(&shows, &hides, &interstitials);
        ads().SetPresenter(std::move(p));
        // Runs before Initialize, so the service starts out switched off and initialising must not
        // turn it on again.
        c.switchOff();
        ads().Initialize();
        ads().ShowBanner();
        ads().ShowInterstitial();
        EXPECT_FALSE(ads().enabled()) << c.how;
        EXPECT_EQ(shows + interstitials, 0) << c.how;
        EXPECT_FALSE(ads().bannerVisible()) << c.how;
        // Initialize, ShowBanner and ShowInterstitial are recorded even though none of them led to
        // drawing.
        EXPECT_EQ(ads().calls().size(), 3u) << c.how;
    }
}

TEST_F(Ads, SwitchingOffTakesDownAShownBannerAndAMissingAdIsNoFuss) {
    ads().Initialize();
    ads().ShowBanner();
    ads().SetEnabled(false);
    EXPECT_FALSE(ads().bannerVisible());
    // Disabling goes through the presenter's HideBanner, not just the service's own flag.
    EXPECT_EQ(hides, 1);

    ads().SetEnabled(true);
    // Still the presenter from SetUp, since this test installs no other. Ads are enabled again
    // here, so the refusal comes from the presenter alone.
    presenter->ready = false;
    ads().ShowInterstitial();
    EXPECT_FALSE(ads().calls().back().shown);
    EXPECT_EQ(ads().interstitialsShown(), 0);
}

TEST_F(Ads, ANewPresenterTakesOverAShownBanner) {
    ads().Initialize();
    ads().ShowBanner(AdPosition::Top, AdSize::SmartBanner);
    // A second set of counters, so that calls to the new presenter cannot be mistaken for calls to
    // the old one.
    int s2 = 0, h2 = 0, i2 = 0;
    ads().SetPresenter(std::make_unique<CountingPresenter>(&s2, &h2, &i2));
    EXPECT_EQ(hides, 1) << "the old one takes it down";
    EXPECT_EQ(s2, 1) << "the new one puts it up";
}

}  // namespace
}  // namespace hm

// The small components of the outside services: the star rating, sharing, links, the banner
// check and the rewarded-video buttons.
#include <gtest/gtest.h>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/OsServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/HyperlinkText.h"
#include "services/Banner_Check.h"
#include "services/HrefManager.h"
#include "services/More_Rate_Script.h"
#include "services/NativeShareScrript.h"
#include "services/RewardedVideoManger.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Builds a rating panel by hand: five outlines, five filled stars that start hidden, and two
// closed panels. The scene owns the objects; the fixture keeps plain pointers to look at them.
class RatePanel : public test::SceneTest {
protected:
    More_Rate_Script* rate = nullptr;
    std::vector<SceneObject*> empty, filled;
    SceneObject *thanks = nullptr, *submit = nullptr, *panel = nullptr, *more = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        Load([&](Scene& s) {
            rate = s.CreateObject("Rate")->AddComponent<More_Rate_Script>();
            panel = s.CreateObject("RateUsPanel");
            more = s.CreateObject("MoreApps");
            panel->SetActive(false);
            more->SetActive(false);
            rate->RateUsPanel = panel;
            rate->MoreAppsPanel = more;
            // The order of pushing sets the star's number, so both lists must be filled in step.
            for (int i = 0; i < 5; ++i) {
                empty.push_back(s.CreateObject("Empty" + std::to_string(i)));
                filled.push_back(s.CreateObject("Filled" + std::to_string(i)));
                filled.back()->SetActive(false);
                rate->EmptyStars.push_back(empty.back());
                rate->FilledStars.push_back(filled.back());
            }
            thanks = s.CreateObject("Thanks");
            submit = s.CreateObject("Submit");
            rate->ThanksText = thanks;
            rate->submitButton = submit;
        });
        Step();
    }
    int filledCount() const {
        int n = 0;
        for (auto* f : filled) n += f->activeSelf() ? 1 : 0;
        return n;
    }
    // True when the lit stars have no gap. With stars 0 and 2 lit the count is 2, but star 1 is
    // dark, so the answer is false; with none lit it is true.
    bool filledArePrefix() const {
        const int n = filledCount();
        for (int i = 0; i < n; ++i)
            if (!filled[static_cast<size_t>(i)]->activeSelf()) return false;
        return true;
    }
};

// A press on star n, counted from 0, lights n + 1 stars, held between 0 and 5: 2 lights three, 7
// lights five, -1 lights none. Up to three stars show the thanks, four or five show the submit
// button.
TEST_F(RatePanel, EachStarShowsItsLook) {
    struct Case {
        int star;
        int filled;
        bool thanks, submit;
    };
    // In order: one press replaces the look of the one before.
    const Case cases[] = {
        {2, 3, true, false},  {3, 4, false, true}, {4, 5, false, true}, {0, 1, true, false},
        {-1, 0, true, false}, {7, 5, false, true}, {1, 2, true, false},
    };
    for (const Case& c : cases) {
        rate->ActivateStars(c.star);
        EXPECT_EQ(filledCount(), c.filled) << c.star;
        EXPECT_TRUE(filledArePrefix()) << c.star;
        EXPECT_EQ(thanks->activeSelf(), c.thanks) << c.star;
        EXPECT_EQ(submit->activeSelf(), c.submit) << c.star;
        for (auto* e : empty) EXPECT_TRUE(e->activeSelf()) << "outlines stay under the stars";
    }
    // Differs from a press of -1, which also lights no star but still shows the thanks.
    rate->OnReset();
    EXPECT_EQ(filledCount(), 0);
    EXPECT_FALSE(thanks->activeSelf());
    EXPECT_FALSE(submit->activeSelf());
}

TEST_F(RatePanel, PanelsOpenAndCancelClosesBoth) {
    rate->RateUs();
    EXPECT_TRUE(panel->activeSelf());
    rate->moreApp();
    EXPECT_TRUE(more->activeSelf());
    rate->OnCancel();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(more->activeSelf());
}

// A share service that can be told to fail.
class FakeShare : public OsBackend {
public:
    bool fail = false;
    // Points at the fixture's list, which must outlive the backend; TearDown resets OsServices
    // while the list still exists.
    std::vector<std::string>* got;
    explicit FakeShare(std::vector<std::string>* g) : got(g) {}
    const char* name() const override { return "fake"; }
    bool OpenAddress(const std::string&) override { return true; }
    bool canShare() const override { return true; }
    // Records the text before answering, so refused shares are counted as attempts too.
    bool ShareText(const std::string& t) override {
        got->push_back(t);
        return !fail;
    }
};

class Share : public test::SceneTest {
protected:
    NativeShareScrript* share = nullptr;
    std::vector<std::string> attempts;
    // A view only: OsServices owns the backend after install(). It is null until then and must not
    // be used after a Reset.
    FakeShare* backend = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        OsServices::Reset();
        Load([&](Scene& s) { share = s.CreateObject("Share")->AddComponent<NativeShareScrript>(); });
        Step();
    }
    // Kept out of SetUp so that a test can first run with no share service at all.
    void install() {
        auto b = std::make_unique<FakeShare>(&attempts);
        // The pointer is taken before the move, which leaves `b` empty.
        backend = b.get();
        OsServices::Install(std::move(b));
    }
    void TearDown() override {
        OsServices::Reset();
        SceneTest::TearDown();
    }
};

// Pins the exact text, with no space between title and message. A press only sets isProcessing;
// the share itself happens in the next Step, so the second press is dropped and one attempt is
// made.
TEST_F(Share, TheTextIsTheTitleRunningStraightIntoTheStoreLink) {
    install();
    const std::string store = OsServices::PageAddress(Page::Store);
    ASSERT_FALSE(store.empty());
    EXPECT_EQ(share->SharedText(), "HarrowmereDownload the game on play store at \n " + store);
    share->shareImage();
    EXPECT_TRUE(share->isProcessing);
    share->shareImage();  // ignored while the first is under way
    EXPECT_TRUE(attempts.empty()) << "the share waits for the end of the frame";
    Step();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0], share->SharedText());
    EXPECT_FALSE(share->isProcessing);
    EXPECT_EQ(OsServices::sharedTexts().size(), 1u);
}

TEST_F(Share, AShareThatCouldNotBeMadeLeavesItIdle) {
    // No share service (headless), then a service that refuses.
    share->shareImage();
    Step();
    EXPECT_FALSE(share->isProcessing);
    install();
    backend->fail = true;
    share->shareImage();
    Step();
    EXPECT_FALSE(share->isProcessing);
    // Only the refused share reached the fake: the press without a service never got that far.
    EXPECT_EQ(attempts.size(), 1u);
    backend->fail = false;
    share->shareImage();
    Step();
    EXPECT_EQ(attempts.size(), 2u) << "the next press shares";
    // Of the two attempts only the accepted one is listed as shared.
    EXPECT_EQ(OsServices::sharedTexts().size(), 1u);
}

// The label and its HrefManager sit on one object under a panel, so hiding the panel switches both
// off together.
class Links : public test::SceneTest {
protected:
    HrefManager* href = nullptr;
    HyperlinkText* label = nullptr;
    SceneObject* panel = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        OsServices::Reset();
        Load([&](Scene& s) {
            panel = s.CreateObject("Terms");
            SceneObject* o = s.CreateObject("Text", &panel->transform());
            label = o->AddComponent<HyperlinkText>();
            label->text = "Read the <link=\"privacy\">privacy policy</link>.";
            href = o->AddComponent<HrefManager>();
            // The names repeat on purpose: two equal entries test that the first wins, and one
            // differing only in its capital tests that case counts.
            href->hyperLinkDetails = {{"privacy", "https://example.org/first"},
                                      {"Privacy", "https://example.org/capital"},
                                      {"privacy", "https://example.org/second"},
                                      {"terms", "https://example.org/terms"}};
        });
        Step();
    }
    void TearDown() override {
        OsServices::Reset();
        SceneTest::TearDown();
    }
    std::vector<std::string> opened() const { return OsServices::openedAddresses(); }
};

TEST_F(Links, TheFirstEntryOfTheExactNameOpens) {
    struct Case {
        const char* link;
        const char* url;  // nullptr: nothing opens
    };
    for (Case c : {Case{"privacy", "https://example.org/first"}, Case{"Privacy", "https://example.org/capital"},
                   Case{"terms", "https://example.org/terms"}, Case{"cookies", nullptr}, Case{"", nullptr}}) {
        const size_t before = opened().size();
        // Raises the click event directly, with no pointer or text layout involved.
        label->onLinkClicked.Invoke(c.link);
        if (c.url) {
            ASSERT_EQ(opened().size(), before + 1) << c.link;
            EXPECT_EQ(opened().back(), c.url);
        } else {
            EXPECT_EQ(opened().size(), before) << c.link;
        }
    }
}

TEST_F(Links, LinksWorkAgainAfterTheirPanelWasHidden) {
    for (int round = 0; round < 3; ++round) {
        panel->SetActive(false);
        // The list of opened pages keeps growing through the test, so each check compares with the
        // size just before.
        const size_t before = opened().size();
        label->onLinkClicked.Invoke(std::string("privacy"));
        EXPECT_EQ(opened().size(), before) << "hidden: not listening";
        panel->SetActive(true);
        Step();
        label->onLinkClicked.Invoke(std::string("privacy"));
        ASSERT_EQ(opened().size(), before + 1) << "shown again, round " << round;
    }
    // One subscription however often it was shown: one click opens one page.
    label->onLinkClicked.Invoke(std::string("terms"));
    // Three rounds opened one page each and this click makes four. A handler added again on every
    // show would have opened more.
    EXPECT_EQ(opened().size(), 4u);
}

class BannerCheck : public test::SceneTest {};

// Showing the panel hides the banners and hiding it brings them back, within the SetActive call
// itself, as no Step comes between. Destroying the shown panel is the exception: the banners do
// not come back.
TEST_F(BannerCheck, HidesItsObjectsWhileItsPanelIsShownAndOnDestroy) {
    SceneObject *panel = nullptr, *a = nullptr, *b = nullptr, *bare = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("BannerA");
        b = s.CreateObject("BannerB");
        panel = s.CreateObject("Panel");
        // Hidden before the component is added, so that loading the scene does not count as
        // showing the panel.
        panel->SetActive(false);
        panel->AddComponent<Banner_Check>()->banners = {a, b};
        bare = s.CreateObject("Unset");
        bare->AddComponent<Banner_Check>();  // no banners: nothing to do
    });
    Step();
    EXPECT_TRUE(a->activeSelf() && b->activeSelf()) << "the panel starts hidden";
    panel->SetActive(true);
    EXPECT_FALSE(a->activeSelf() || b->activeSelf());
    panel->SetActive(false);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
    panel->SetActive(true);
    panel->SetActive(false);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());
    panel->SetActive(true);
    scene().Destroy(panel);
    Step();
    EXPECT_FALSE(a->activeSelf() || b->activeSelf()) << "destroyed with its panel up: they stay hidden";
    // With an empty list there is nothing to check; hiding and destroying the object just has to
    // run through.
    bare->SetActive(false);
    scene().Destroy(bare);
    Step();
}

// The preferences are a shared store, so they are cleared on both sides: no test inherits an
// unlocked level or leaves one behind.
class RewardedVideos : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        SceneTest::TearDown();
    }
};

// With 22 objects, numbered 0 to 21, the unlocked level picks the one shown. At 0 and 3 its button
// is also taken and made unpressable; at 21 the object shows but its button is left alone; 25 is
// past the end and shows nothing.
TEST_F(RewardedVideos, OnlyTheButtonOfTheCurrentStepShowsAndItCannotBePressed) {
    RewardedVideoManger* m = nullptr;
    std::vector<Button*> buttons;
    Load([&](Scene& s) {
        m = s.CreateObject("Videos")->AddComponent<RewardedVideoManger>();
        for (int i = 0; i < 22; ++i) {
            SceneObject* o = s.CreateObject("Video" + std::to_string(i));
            buttons.push_back(o->AddComponent<Button>());
            m->RewardedVideoSceneObject.push_back(o);
        }
    });
    struct Case {
        int unlocked;
        int shown;  // -1: none
        bool buttonTaken;
    };
    for (Case c : {Case{0, 0, true}, Case{3, 3, true}, Case{21, 21, false}, Case{25, -1, false}}) {
        PlayerPrefs::SetInt("unlockedlevel", c.unlocked);
        // Undoes the case before: its button was left unpressable and still held in rewardedVideo,
        // which would spoil the checks for 21 and 25.
        for (auto* b : buttons) b->interactable = true;
        m->rewardedVideo = {};
        // The manager picks up the new unlocked level during a frame, so the checks must follow a
        // Step.
        Step();
        for (int i = 0; i < 22; ++i)
            EXPECT_EQ(m->RewardedVideoSceneObject[static_cast<size_t>(i)]->activeSelf(), i == c.shown)
                << "at " << c.unlocked << ", object " << i;
        if (c.buttonTaken) {
            ASSERT_EQ(m->rewardedVideo.get(), buttons[static_cast<size_t>(c.unlocked)]);
            EXPECT_FALSE(buttons[static_cast<size_t>(c.unlocked)]->interactable);
        } else {
            EXPECT_FALSE(m->rewardedVideo) << "no button is taken from " << c.unlocked;
            if (c.shown >= 0) EXPECT_TRUE(buttons[static_cast<size_t>(c.shown)]->interactable);
        }
    }
    EXPECT_FALSE(m->IsVideoLoaded());
    PlayerPrefs::SetInt("unlockedlevel", 4);
    // The reward adds one to the unlocked level, 4 to 5. With the key deleted it counts from 0 and
    // stores 1.
    m->CompleteReward();
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 5);
    PlayerPrefs::DeleteKey("unlockedlevel");
    m->CompleteReward();
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 1);
}

}  // namespace
}  // namespace hm

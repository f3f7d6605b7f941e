// The splash scene with its terms panel, and the main menu with its buttons and dialogs.
#include "screens/FrontendFixture.h"

#include "screens/splash/SplashManage.h"
#include "platform/engine/Screen.h"
#include "platform/input/InputScript.h"
#include "platform/ui/HyperlinkText.h"
#include "platform/ui/RectTransform.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/Slider.h"

namespace hm {
namespace {

using Splash = test::FrontendTest;

// Each pass clears the stored settings and reopens the scene, presses one answer, then checks that
// it was stored both in PlayerPrefs and in the live SplashManage. The half second is bracketed
// from both sides: at 0.4 s the splash must still be active, and at 0.4 + 0.2 = 0.6 s the menu
// must be.
TEST_F(Splash, FirstLaunchWaitsForAnAnswerThenMovesOnHalfASecondLater) {
    struct Case {
        const char* control;
        int consent;
    };
    for (Case c : {Case{"Accept", 1}, Case{"Decline", 0}}) {
        SCOPED_TRACE(c.control);
        // Without this the second pass would find TermsShown at 1 from the first, and the terms
        // panel would not come up.
        PlayerPrefs::DeleteAll();
        Open("Splash");
        EXPECT_TRUE(shown("Canvas/TermsPanel"));
        EXPECT_FALSE(shown("Canvas/PrivacyButton"));
        Seconds(5);
        ASSERT_EQ(active(), "Splash") << "nothing moves on before an answer";
        ASSERT_TRUE(press(c.control));
        EXPECT_EQ(PlayerPrefs::GetInt("TermsShown"), 1);
        // A missing key reads as -1 here, so Decline passes only if a 0 was really written.
        EXPECT_EQ(PlayerPrefs::GetInt("userConsent", -1), c.consent);
        EXPECT_EQ(FindObjectOfType<SplashManage>()->userConsent, c.consent == 1);
        EXPECT_FALSE(shown("Canvas/TermsPanel"));
        Seconds(0.4f);
        EXPECT_EQ(active(), "Splash");
        Seconds(0.2f);
        EXPECT_EQ(active(), "MainMenu");
    }
}

// The consent card's "privacy" word is a link: a click on it opens the privacy page of the
// settings in force; a click on the card's other words opens nothing.
TEST_F(Splash, ThePrivacyWordOnTheTermsCardOpensThePrivacyPage) {
    // The test finds its own click points by asking the label which link lies under a pixel, so it
    // does not depend on the wording or the font's metrics.
    Open("Splash");
    ASSERT_TRUE(shown("Canvas/TermsPanel"));
    Seconds(1);  // the card has slid in
    auto* link = object("Canvas/TermsPanel/Card/PrivacyLink")->GetComponent<HyperlinkText>();
    ASSERT_TRUE(link);
    std::optional<Vec2> onWord, offWord;
    // A grid of every third pixel is searched until both kinds of point are found. The outer loop
    // stops then, but the inner one finishes its row, so the null checks below keep the first hit
    // of each kind.
    for (int y = 0; y < Screen::height() && !(onWord && offWord); y += 3)
        for (int x = 0; x < Screen::width(); x += 3) {
            const Vec2 p(static_cast<float>(x), static_cast<float>(y));
            Vec2 local;
            // Points outside the label's rectangle are skipped, so offWord lies on the label
            // itself and not just anywhere on the screen.
            if (!link->rectTransform()->ScreenToLocal(p, local) || !link->rectTransform()->rect().Contains(local)) continue;
            if (link->LinkAtScreenPoint(p) == std::optional<std::string>("privacy")) {
                if (!onWord) onWord = p;
            } else if (!offWord) {
                offWord = p;
            }
        }
    ASSERT_TRUE(onWord && offWord) << "the word and the rest of the line are on the screen";
    // A mouse click as the input script plays it: down and up on the next two frames.
    const auto click = [&](Vec2 at) {
        // Screen points count y from the bottom and the script counts from the top: on a screen
        // 720 pixels high, y 200 becomes 520.
        const int x = static_cast<int>(at.x), y = Screen::height() - static_cast<int>(at.y);  // window pixels, from the top
        // Script frames are absolute, so they are built from the current count: down at f + 1, up
        // at f + 2. The three steps below run past both.
        const auto f = Time::frameCount();
        std::string text;
        for (const char* phase : {"down", "up"})
            text += "{\"frame\": " + std::to_string(f + (phase[0] == 'd' ? 1 : 2)) + ", \"pointer\": [" + std::to_string(x) + ", " +
                    std::to_string(y) + "], \"id\": 0, \"action\": \"" + phase + "\"}\n";
        std::string err;
        auto script = InputScript::Parse(text, "test", &err);
        // A failed ASSERT returns from this lambda only, and the test body goes on after it.
        ASSERT_TRUE(script) << err;
        InputScript::Install(std::move(*script));
        Step(3);
        InputScript::Uninstall();
    };
    // The plain words are clicked first because opened addresses add up: once the link has been
    // clicked the list could no longer be empty.
    click(*offWord);
    EXPECT_TRUE(OsServices::openedAddresses().empty());
    click(*onWord);
    ASSERT_EQ(OsServices::openedAddresses().size(), 1u);
    EXPECT_EQ(OsServices::openedAddresses()[0], OsServices::PageAddress(Page::Privacy));
    EXPECT_TRUE(shown("Canvas/TermsPanel")) << "the card waits for its answer";
}

// With an answer already stored there is nothing to wait for. The two-second delay is bracketed at
// 1.9 s and at 1.9 + 0.2 = 2.1 s.
TEST_F(Splash, LaterLaunchesShowNoPanelAndMoveOnAfterTwoSeconds) {
    PlayerPrefs::SetInt("TermsShown", 1);
    PlayerPrefs::SetInt("userConsent", 0);
    Open("Splash");
    EXPECT_FALSE(shown("Canvas/TermsPanel"));
    EXPECT_FALSE(FindObjectOfType<SplashManage>()->userConsent);
    Seconds(1.9f);
    EXPECT_EQ(active(), "Splash");
    Seconds(0.2f);
    EXPECT_EQ(active(), "MainMenu");
}

TEST_F(Splash, InAnyOtherSceneItOnlyShowsThePrivacyButtonAndStaysPut) {
    // The splash scene's content loaded as the second scene of the build.
    SceneManager::ClearRegistry();
    // Registration order matters: this empty scene takes the first place, so the splash content
    // does not. MainMenu is registered too, so that a wrong move onward would have a scene to land
    // in.
    SceneManager::Register("First", [](Scene& s) { s.CreateObject("Nothing"); });
    SceneManager::Register("Later", [](Scene& s) { content::BuildSplashScene(s); });
    SceneManager::Register("MainMenu", [](Scene& s) { s.CreateObject("Menu"); });
    Open("Later");
    EXPECT_FALSE(shown("Canvas/Background"));
    EXPECT_TRUE(shown("Canvas/PrivacyButton"));
    auto* splash = FindObjectOfType<SplashManage>();
    // The panel is opened by hand so that it can be answered here: the answer must still be
    // stored, yet lead nowhere.
    splash->TermsPanel->SetActive(true);
    ASSERT_TRUE(press("Accept"));
    EXPECT_EQ(PlayerPrefs::GetInt("userConsent"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TermsShown"), 1);
    // The move onward is also asked for directly. Three seconds outlast this 0.1 s, the half
    // second after an answer and the two seconds of a later launch.
    splash->Invoke("LoadNextScene", 0.1f);
    Seconds(3);
    EXPECT_EQ(active(), "Later");
}

using MainMenu = test::FrontendTest;

// Padding to four digits belongs to the opening text only: 7 shows as "0007", and after 700 is
// paid as "707". A fifth digit is kept, as 12345 shows.
TEST_F(MainMenu, CoinsShowFourDigitsAtStartAndPlainAfterAPayment) {
    struct Case {
        int stored;
        const char* atStart;
        int paid;
        const char* after;
    };
    for (Case c : {Case{0, "0000", 500, "500"}, Case{7, "0007", 700, "707"}, Case{1234, "1234", 500, "1734"},
                   Case{12345, "12345", 2000, "14345"}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt("money", c.stored);
        Open("MainMenu");
        EXPECT_EQ(text("Canvas/Coins/Amount"), c.atStart);
        // The scene is not reopened after the payment, so the payment itself must rewrite the
        // label as well as the stored sum.
        MainMenuManager::instance->dailyRewardAddCoins(c.paid);
        EXPECT_EQ(text("Canvas/Coins/Amount"), c.after);
        EXPECT_EQ(PlayerPrefs::GetInt("money"), c.stored + c.paid);
    }
}

// The one-second wait is bracketed at 0.9 s and 1.1 s.
TEST_F(MainMenu, StartsTheAdServiceAtOnceAndAsksForTheBannerOneSecondLater) {
    Open("MainMenu");
    EXPECT_TRUE(AdService::instance().initialized());
    EXPECT_EQ(AdService::instance().count(AdCallKind::ShowBanner), 0);
    Seconds(0.9f);
    EXPECT_EQ(AdService::instance().count(AdCallKind::ShowBanner), 0);
    Seconds(0.2f);
    // An exact count of one also rules out a repeated request, and stopping here on failure keeps
    // back() from being called on an empty list.
    ASSERT_EQ(AdService::instance().count(AdCallKind::ShowBanner), 1);
    EXPECT_EQ(AdService::instance().calls().back().position, AdPosition::Top);
    EXPECT_EQ(AdService::instance().calls().back().size, AdSize::SmartBanner);
}

TEST_F(MainMenu, TheExitDialogCancelsOrQuits) {
    Open("MainMenu");
    // The daily reward card is up when the menu opens, so it is put away before the menu's own
    // buttons are used.
    ASSERT_TRUE(press("Canvas/DailyRewardPanel/Card/Back"));
    ASSERT_TRUE(press("Exit"));
    EXPECT_TRUE(shown("Canvas/ExitDialog"));
    // The menu's buttons are away behind it.
    for (const char* b : {"Canvas/ButtonPanel/Play", "Canvas/ButtonPanel/Settings", "Canvas/LinkPanel/Exit", "Canvas/LinkPanel/Rate Us"})
        EXPECT_FALSE(shown(b)) << b;
    ASSERT_TRUE(press("Canvas/ExitDialog/Card/No"));
    EXPECT_TRUE(shown("Canvas/LinkPanel/Exit"));
    EXPECT_FALSE(shown("Canvas/ExitDialog"));
    EXPECT_TRUE(shown("Canvas/ButtonPanel/Play"));
    // Checked before Yes is pressed, so that the quit seen at the end can only come from that
    // button.
    EXPECT_FALSE(Engine::instance().quitRequested());
    ASSERT_TRUE(press("Exit"));
    ASSERT_TRUE(press("Canvas/ExitDialog/Card/Yes"));
    EXPECT_TRUE(Engine::instance().quitRequested());
}

TEST_F(MainMenu, PagesOpenTheirAddresses) {
    Open("MainMenu");
    press("Canvas/DailyRewardPanel/Card/Back");
    ASSERT_TRUE(press("More Games"));
    ASSERT_TRUE(press("Rate Us"));
    ASSERT_TRUE(press("Canvas/LinkPanel/Privacy"));
    const auto& opened = OsServices::openedAddresses();
    // The list is in press order, and the size must hold before it is indexed.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], OsServices::PageAddress(Page::Developer));
    EXPECT_EQ(opened[1], OsServices::PageAddress(Page::Store));
    EXPECT_EQ(opened[2], OsServices::PageAddress(Page::Privacy));
}

TEST_F(MainMenu, PlayLoadsTheGarageBehindATenSecondBar) {
    Open("MainMenu");
    press("Canvas/DailyRewardPanel/Card/Back");
    ASSERT_TRUE(press("Play"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    Step();
    // The label's raw string is compared, size markup included.
    EXPECT_EQ(text("Canvas/Loading/Percent"), "<size=35>0%</size>");
    Seconds(5);
    EXPECT_EQ(active(), "MainMenu") << "the garage is ready long before the bar is full";
    const float half = object("Canvas/Loading/Bar")->GetComponent<Slider>()->value();
    EXPECT_NEAR(half, 0.5f, 0.02f);
    Seconds(4.8f);
    EXPECT_EQ(active(), "MainMenu");
    Seconds(0.4f);
    EXPECT_EQ(active(), "VehicalSelection");
}

TEST_F(MainMenu, PracticeGoesToThePracticeFarmAndSettingsOpensTheDialog) {
    Open("MainMenu");
    press("Canvas/DailyRewardPanel/Card/Back");
    ASSERT_TRUE(press("Settings"));
    EXPECT_TRUE(shown("Canvas/SettingsDialog"));
    // The sound switch pauses all audio and says so; pressed again it resumes.
    ASSERT_TRUE(press("Canvas/SettingsDialog/Card/AllAudio/Switch"));
    // The flag is true while audio is paused, the reverse of what its name suggests; the stored
    // "Sound" is 2 when paused and 1 when playing.
    EXPECT_TRUE(SettingPanel::issound);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 2);
    EXPECT_TRUE(shown("Canvas/SettingsDialog/Card/AllAudio/Switch/Off"));
    EXPECT_FALSE(shown("Canvas/SettingsDialog/Card/AllAudio/Switch/On"));
    ASSERT_TRUE(press("Canvas/SettingsDialog/Card/AllAudio/Switch"));
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
    EXPECT_TRUE(shown("Canvas/SettingsDialog/Card/AllAudio/Switch/On"));
    // The sound bank's own switch is there as on the pause panel.
    ASSERT_TRUE(press("Canvas/SettingsDialog/Card/Sound"));
    // This switch has its own key and its own values: here 1 means off.
    EXPECT_EQ(PlayerPrefs::GetInt("soundStatus"), 1);
    EXPECT_EQ(text("Canvas/SettingsDialog/Card/Sound/Label"), "Sounds : Off");
    ASSERT_TRUE(press("Canvas/SettingsDialog/Card/Close"));
    EXPECT_FALSE(shown("Canvas/SettingsDialog"));
    ASSERT_TRUE(press("Practice"));
    // One frame is enough, since Practice has no timed bar as Play does.
    Step();
    EXPECT_EQ(active(), "Gameplay_city");
}

}  // namespace
}  // namespace hm

// The daily reward: one claim per day of the year, a seven-step schedule that days may skip.
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "screens/FrontendFixture.h"
#include "platform/ui/Image.h"
#include "support/Process.h"

namespace hm {
namespace {

// Drives the main menu's daily reward panel on chosen calendar days and checks what a claim pays,
// stores and shows. The fixture tests set a date through launchOn, press Claim and then read the
// stored numbers money, dayno and MyDailyReward alongside the panel's labels and marks. Those
// numbers carry over from one launchOn to the next inside a test, which is how a run of several
// days is played out. The last test does the same with the game binary, one process per day, with
// a shared data directory holding the progress between them.
class DailyReward : public test::FrontendTest {
protected:
    // Starts the menu on `date`, as a launch of the game on that day.
    void launchOn(Date date) {
        // The date has to be in place before the menu opens, since the panel decides on opening
        // whether a reward is due. DailyRewardAvailable is static and would otherwise keep
        // whatever an earlier launch in this process left in it.
        LocalDate::SetOverride(date);
        Check_Daily_Reward::DailyRewardAvailable = true;
        Open("MainMenu");
    }
    int marksShown() {
        int n = 0;
        for (auto& m : FindObjectOfType<Check_Daily_Reward>(true)->DayWiseData.receivedIcon) n += m->activeSelf();
        return n;
    }
};

TEST_F(DailyReward, SevenClaimsOnSevenDaysPayTheScheduleWhateverTheGaps) {
    // The gaps run from one day to several months, yet only the number of earlier claims picks the
    // step: the third claim pays 1000 four days after the second, and the fourth pays 1200
    // eighteen days after that.
    const Date days[] = {{2026, 3, 10}, {2026, 3, 11}, {2026, 3, 15}, {2026, 4, 2},
                         {2026, 4, 3},  {2026, 7, 1},  {2026, 12, 31}};
    const int pays[] = {500, 700, 1000, 1200, 1500, 1700, 2000};
    int coins = 0;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        launchOn(days[i]);
        ASSERT_TRUE(shown("Canvas/DailyRewardPanel")) << "a due reward opens the panel by itself";
        EXPECT_TRUE(shown("Canvas/DailyRewardPanel/Card/Back"));
        EXPECT_EQ(marksShown(), i);
        ASSERT_TRUE(press("Claim"));
        coins += pays[i];
        EXPECT_EQ(PlayerPrefs::GetInt("money"), coins);
        EXPECT_EQ(text("Canvas/Coins/Amount"), std::to_string(coins));
        EXPECT_EQ(PlayerPrefs::GetInt("dayno"), i + 1);
        // The mark is a day of the year, so 10 March 2026 is stored as 31 + 28 + 10 = 69.
        EXPECT_EQ(PlayerPrefs::GetInt("MyDailyReward"), LocalDate::DayOfYear(days[i]));
        EXPECT_EQ(marksShown(), i + 1);
    }
    // The eighth and later claims pay the last step and show the last mark.
    launchOn({2027, 1, 5});
    EXPECT_EQ(marksShown(), 7);
    ASSERT_TRUE(press("Claim"));
    // The seven claims add up to 8600, so this one makes 10600, while dayno goes on counting past
    // the end of the schedule.
    EXPECT_EQ(PlayerPrefs::GetInt("money"), coins + 2000);
    EXPECT_EQ(PlayerPrefs::GetInt("dayno"), 8);
    EXPECT_EQ(marksShown(), 7);
}

TEST_F(DailyReward, ASecondClaimOnTheSameDayShowsTheNoticeForFiveSecondsAndPaysNothing) {
    launchOn({2026, 3, 10});
    ASSERT_TRUE(press("Claim"));
    ASSERT_EQ(PlayerPrefs::GetInt("money"), 500);
    EXPECT_FALSE(shown("Canvas/DailyRewardPanel/Card/Notice"));
    ASSERT_TRUE(press("Claim"));
    EXPECT_TRUE(shown("Canvas/DailyRewardPanel/Card/Notice"));
    EXPECT_EQ(text("Canvas/DailyRewardPanel/Card/Notice"), "Already collected today. Come back tomorrow!");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 500);
    EXPECT_EQ(PlayerPrefs::GetInt("dayno"), 1);
    // The two waits bracket the five seconds: the notice still stands at 4.9 and is gone at 5.1.
    Seconds(4.9f);
    EXPECT_TRUE(shown("Canvas/DailyRewardPanel/Card/Notice"));
    Seconds(0.2f);
    EXPECT_FALSE(shown("Canvas/DailyRewardPanel/Card/Notice"));
    // Closing the panel hides its back control with it.
    ASSERT_TRUE(press("Canvas/DailyRewardPanel/Card/Back"));
    EXPECT_FALSE(shown("Canvas/DailyRewardPanel"));
    EXPECT_FALSE(object("Canvas/DailyRewardPanel/Card/Back")->activeSelf());
    // The same day again: nothing is due, the panel stays shut.
    launchOn({2026, 3, 10});
    EXPECT_FALSE(shown("Canvas/DailyRewardPanel"));
}

// After a claim the panel says what it paid and no longer offers Claim, and opened again the same
// day it says so too; the next day Claim is offered again.
TEST_F(DailyReward, AfterAClaimThePanelShowsTheClaimMadeNotClaim) {
    const auto claimLabel = [&] { return text("Canvas/DailyRewardPanel/Card/Claim/Label"); };
    const auto claimFace = [&] { return object("Canvas/DailyRewardPanel/Card/Claim")->GetComponent<Image>()->color; };
    launchOn({2026, 3, 10});
    EXPECT_EQ(claimLabel(), "Claim");
    EXPECT_FALSE(shown("Canvas/DailyRewardPanel/Card/Claimed"));
    // Copied now, so that it can still be compared once the next day's launch has opened the menu
    // again.
    const Color offered = claimFace();
    ASSERT_TRUE(press("Claim"));
    // The moments run in order within one launch, each starting where the one before ended. The
    // date doesn't change between them, so the claim stays made throughout.
    struct Moment {
        const char* when;
        std::function<void()> get;
    } moments[] = {{"just claimed", [] {}},
                   {"after the second-claim notice", [&] {
                        press("Claim");
                        EXPECT_FALSE(shown("Canvas/DailyRewardPanel/Card/Claimed")) << "the notice has its place";
                        // Outlasts the five-second notice, after which the claimed line is back in
                        // its place.
                        Seconds(5.2f);
                    }},
                   {"opened again from the menu", [&] {
                        press("Canvas/DailyRewardPanel/Card/Back");
                        // Back has hidden the panel, so activating it directly stands in for
                        // opening it from the menu.
                        object("Canvas/DailyRewardPanel")->SetActive(true);
                        Step();
                    }}};
    for (const Moment& m : moments) {
        m.get();
        EXPECT_EQ(claimLabel(), "Collected") << m.when;
        EXPECT_NE(claimFace(), offered) << m.when << ": no longer the green of an offer";
        EXPECT_TRUE(shown("Canvas/DailyRewardPanel/Card/Claimed")) << m.when;
        EXPECT_EQ(text("Canvas/DailyRewardPanel/Card/Claimed"), "+500 coins collected today. Come back tomorrow!") << m.when;
    }
    launchOn({2026, 3, 11});
    EXPECT_EQ(claimLabel(), "Claim");
    EXPECT_EQ(claimFace(), offered);
    ASSERT_TRUE(press("Claim"));
    EXPECT_EQ(text("Canvas/DailyRewardPanel/Card/Claimed"), "+700 coins collected today. Come back tomorrow!");
}

TEST_F(DailyReward, FirstLaunchOnTheFirstOfJanuaryIsDue) {
    launchOn({2026, 1, 1});
    // The fallback of -1 tells a stored 0 from a missing key: the launch itself has written 0.
    // Days of the year start at 1, so 0 matches no date and even 1 January is due.
    EXPECT_EQ(PlayerPrefs::GetInt("MyDailyReward", -1), 0);
    ASSERT_TRUE(shown("Canvas/DailyRewardPanel"));
    EXPECT_EQ(marksShown(), 0);
    ASSERT_TRUE(press("Claim"));
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 500);
    EXPECT_EQ(PlayerPrefs::GetInt("MyDailyReward"), 1);
}

TEST_F(DailyReward, TheSameDayOfTheYearAYearLaterCountsAsTheSameDay) {
    launchOn({2026, 3, 10});
    ASSERT_TRUE(press("Claim"));
    // 10 March is day 69 in both years and the mark holds no year, so nothing is due.
    launchOn({2027, 3, 10});
    EXPECT_FALSE(shown("Canvas/DailyRewardPanel"));
}

TEST_F(DailyReward, ACountBelowZeroReadsAsNoneClaimed) {
    // Counted on from as it stands, -4 would become -3 after the claim. It is taken as 0 instead,
    // so the first step is paid and 1 is stored.
    PlayerPrefs::SetInt("dayno", -4);
    launchOn({2026, 3, 10});
    EXPECT_EQ(marksShown(), 0);
    ASSERT_TRUE(press("Claim"));
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 500);
    EXPECT_EQ(PlayerPrefs::GetInt("dayno"), 1);
}

// The game itself: seven runs, each a day later, each claiming once.
TEST(DailyRewardRuns, TodayMovedADayAtATimePaysTheSchedule) {
    const std::string dir = ::testing::TempDir() + "/daily_reward_runs-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = dir + "/claim.jsonl";
    {
        // The enclosing block closes the stream, and so flushes the script, before the first run
        // reads it.
        std::ofstream out(script);
        // The first run answers the terms panel; later runs find none and reach the menu after 2 s.
        out << "{\"frame\": 5, \"click\": \"Accept\"}\n{\"frame\": 150, \"click\": \"Claim\"}\n";
    }
    int coins = 0;
    const int pays[] = {500, 700, 1000, 1200, 1500, 1700, 2000};
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        char today[16];
        // Gives 2026-05-10 to 2026-05-16; ten characters and the terminator fit in the 16 bytes.
        std::snprintf(today, sizeof today, "2026-05-%02d", 10 + day);
        // The runs share one data directory, so the coins and the claim count build up from
        // process to process. A limit of 160 frames leaves ten after the click at frame 150.
        auto r = test::RunProcess(test::GameBinary(), {"--headless", "--data-dir", dir + "/data", "--input-script",
                                                       script, "--max-frames", "160", "--today", today, "--report", "-"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Parsing starts at the first brace, which skips anything printed ahead of the report.
        auto report = nlohmann::json::parse(r.out.substr(r.out.find('{')));
        coins += pays[day];
        EXPECT_EQ(report["scene"], "MainMenu");
        EXPECT_EQ(report["coins"], coins) << "day " << day + 1 << " pays " << pays[day];
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm

// The local date the daily reward counts in: day of the year, and --today.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/services/LocalDate.h"
#include "support/LogCapture.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

// Checks the day-of-year arithmetic, the override that replaces today's date, and the --today
// option that sets it in the game. The override is process-wide, so the fixture clears it after
// each test. The last test runs the game program without a window and reads the date from the log
// it leaves in its data dir.
class Dates : public ::testing::Test {
protected:
    void TearDown() override { LocalDate::ClearOverride(); }
};

TEST_F(Dates, DayOfTheYearCountsFromOneOnTheFirstOfJanuary) {
    struct Case {
        Date d;
        int day;
    };
    // Leap years show after February: 1 March is 31 + 29 + 1 = 61 in 2024 but 60 in 2023. By the
    // century rule 2000 is a leap year and 1900 is not. Dates that do not exist give 0, which no
    // real day can be.
    const Case cases[] = {
        {{2024, 1, 1}, 1},    {{2024, 1, 31}, 31},   {{2024, 2, 29}, 60},  {{2024, 3, 1}, 61},
        {{2023, 3, 1}, 60},   {{2024, 12, 31}, 366}, {{2023, 12, 31}, 365}, {{2000, 12, 31}, 366},
        {{1900, 12, 31}, 365}, {{2023, 2, 29}, 0},   {{2024, 13, 1}, 0},   {{2024, 4, 31}, 0},
    };
    for (auto& c : cases) EXPECT_EQ(LocalDate::DayOfYear(c.d), c.day) << LocalDate::Format(c.d);
}

TEST_F(Dates, TodayIsTheLocalClockUnlessOverridden) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_yday counts from 0 on the first of January, hence the one added.
    EXPECT_EQ(LocalDate::DayOfYear(), local.tm_yday + 1);

    ASSERT_TRUE(LocalDate::SetOverride({2024, 12, 31}));
    EXPECT_EQ(LocalDate::DayOfYear(), 366);
    EXPECT_EQ(LocalDate::Today(), (Date{2024, 12, 31}));
    {
        test::LogCapture log;
        // 2023 has no 29 February, so the call must return false and name the date in the log.
        EXPECT_FALSE(LocalDate::SetOverride({2023, 2, 29}));
        EXPECT_TRUE(log.contains("2023-02-29 is not a calendar date"));
    }
    EXPECT_EQ(LocalDate::DayOfYear(), 366) << "a bad date leaves the override alone";
    LocalDate::ClearOverride();
    EXPECT_EQ(LocalDate::DayOfYear(), local.tm_yday + 1);
}

// The game itself: --today is taken and moves the day the game sees.
TEST(DatesInTheGame, TodayOnTheCommandLineMovesTheDayOfTheYear) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-01-01", "day 1 of the year, from --today"},
        {"2024-12-31", "day 366 of the year, from --today"},
        {"2023-12-31", "day 365 of the year, from --today"},
    };
    for (auto [date, expect] : cases) {
        const fs::path dir = fs::temp_directory_path() / ("hm-today-" + std::to_string(::getpid()));
        // The cases share one directory, so it is emptied before each run. Otherwise a line logged
        // for an earlier date could be found.
        fs::remove_all(dir);
        auto r = test::RunProcess(test::GameBinary(),
                                  {"--headless", "--max-frames", "2", "--today", date, "--data-dir", dir.string()});
        EXPECT_EQ(r.exitCode, 0) << date << ": " << r.err;
        std::ifstream log(dir / "harrowmere.log");
        std::stringstream text;
        text << log.rdbuf();
        // The day number and its source are matched together with the date, so a game that took
        // the date but kept the clock's day would fail.
        EXPECT_NE(text.str().find(std::string("local date ") + date + " (" + expect + ")"), std::string::npos)
            << date << ":\n" << text.str();
        fs::remove_all(dir);
    }
    // An impossible date must end the game with status 2 instead of letting it start on the real
    // date.
    auto bad = test::RunProcess(test::GameBinary(), {"--headless", "--today", "2023-02-29"});
    EXPECT_EQ(bad.exitCode, 2);
}

}  // namespace
}  // namespace hm

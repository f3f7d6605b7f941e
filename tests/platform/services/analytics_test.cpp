// Analytics events as JSON lines in the data dir, durable line by line.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "platform/app/App.h"
#include "platform/services/Analytics.h"
#include "support/LogCapture.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

// Checks that analytics events are kept in memory and, once a data dir is set, appended to a
// JSON-lines file that survives the death of the process. Analytics and the data dir are
// process-wide, so the fixture gives each test its own directory and resets both around it. The
// crash tests start this same test program again as a child, pass it the directory and an event
// count through the environment, and read the file once the child has been killed.
std::vector<std::string> Lines(const fs::path& f) {
    std::ifstream in(f);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class AnalyticsFile : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps concurrent runs apart and the test name keeps tests apart. What an
        // earlier run with the same id left behind is removed first.
        dir = fs::temp_directory_path() / ("hm-analytics-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        SetDataDir(dir);
        // Drops a path set by another test, such as the unwritable one below, so that events go to
        // the data dir again.
        Analytics::SetFile({});
        Analytics::ClearSent();
    }
    void TearDown() override {
        // Comes first, so the file is closed before its directory is deleted.
        Analytics::Close();
        SetDataDir({});
        fs::remove_all(dir);
    }
};

TEST_F(AnalyticsFile, EventsAppendAsJsonLinesInTheDataDir) {
    // Quotes, a newline, a tab, a backslash, multi-byte text and an empty name. The newline must
    // be escaped, or one event would take two lines and the line count would be off.
    const std::vector<std::string> names = {"Level 5 Loading", "Level 5 Loaded", "Game Level 5 Paused",
                                            "say \"hi\"\n\tback\\slash", "Récolte 🌾", ""};
    for (auto& n : names) Analytics::CustomEvent(n);
    EXPECT_EQ(Analytics::file(), dir / "analytics.jsonl");
    EXPECT_EQ(Analytics::sent(), names);
    const auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), names.size());
    const std::regex iso(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j.size(), 2u);
        EXPECT_EQ(j.at("event"), names[i]);
        EXPECT_TRUE(std::regex_match(j.at("t").get<std::string>(), iso)) << lines[i];
        // Checked on the raw text because parsing loses the order of the keys. Searching backwards
        // from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(lines[i].rfind("{\"t\": ", 0), 0u) << "time first: " << lines[i];
    }

    // A later run appends to the same file.
    Analytics::Close();
    // Sending after Close must open the file again without truncating it: six lines become seven.
    Analytics::CustomEvent("Level 6 Loading");
    EXPECT_EQ(Lines(dir / "analytics.jsonl").size(), names.size() + 1);
}

TEST(AnalyticsLine, TimeIsUtcWithMillisecondsAndBadTextIsReplaced) {
    // 1704067199999 ms is one millisecond before 2024 begins in UTC, so local time or rounding up
    // would show a different year or time.
    EXPECT_EQ(Analytics::Line("Level 1 Completed", 1704067199999LL),
              "{\"t\": \"2023-12-31T23:59:59.999Z\", \"event\": \"Level 1 Completed\"}\n");
    EXPECT_EQ(Analytics::Line("x", 0), "{\"t\": \"1970-01-01T00:00:00.000Z\", \"event\": \"x\"}\n");
    // The byte 0xFF can never occur in UTF-8. It must come out as U+FFFD, which is EF BF BD, for
    // the line to remain valid JSON.
    const auto j = nlohmann::json::parse(Analytics::Line(std::string("bad \xff byte"), 0));
    EXPECT_EQ(j.at("event"), "bad \xEF\xBF\xBD byte");
}

TEST_F(AnalyticsFile, WithoutADataDirEventsStayInMemory) {
    SetDataDir({});
    Analytics::CustomEvent("Level 1 Loaded");
    EXPECT_EQ(Analytics::sent().size(), 1u);
    EXPECT_TRUE(Analytics::file().empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(AnalyticsFile, AnUnwritablePlaceIsLoggedOnceAndTheGameGoesOn) {
    // The parent directories do not exist, so the file cannot be opened.
    Analytics::SetFile(dir / "no" / "such" / "dir" / "analytics.jsonl");
    test::LogCapture log;
    Analytics::CustomEvent("a");
    Analytics::CustomEvent("b");
    int said = 0;
    // Adds one for each log line with the message. Two events are sent, so a warning per event
    // would give 2.
    for (auto& l : log.lines()) said += l.find("cannot open") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(Analytics::sent().size(), 2u);
}

// The child side of the crash tests: sends events into HM_ANALYTICS_DIR, then dies.
TEST(AnalyticsChild, DISABLED_SendAndCrash) {
    const char* d = std::getenv("HM_ANALYTICS_DIR");
    ASSERT_NE(d, nullptr);
    SetDataDir(d);
    // A negative count means sending until killed. Otherwise that many events are sent and the
    // process kills itself.
    const int count = std::atoi(std::getenv("HM_ANALYTICS_COUNT"));
    for (int i = 0; count < 0 || i < count; ++i) {
        Analytics::CustomEvent("Level " + std::to_string(i) + " Loaded");
        if (count < 0) ::usleep(500);  // until killed
    }
    std::raise(SIGKILL);  // no exit handlers, no flushing: a crash
}

TEST_F(AnalyticsFile, EventsSentBeforeACrashAreAllInTheFile) {
    // /proc/self/exe is the running test program. The child test is disabled so that ordinary runs
    // skip it, hence the flag that enables it beside the filter that selects it.
    auto r = test::RunProcess("/proc/self/exe",
                              {"--gtest_also_run_disabled_tests", "--gtest_filter=AnalyticsChild.DISABLED_SendAndCrash"},
                              {"HM_ANALYTICS_DIR=" + dir.string(), "HM_ANALYTICS_COUNT=25"});
    // A death by signal is reported as 128 plus the signal number, 137 for SIGKILL. Another code
    // means the child ended some other way, for example by a failed assertion.
    EXPECT_EQ(r.exitCode, 128 + SIGKILL) << r.out << r.err;
    const auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 25u);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(nlohmann::json::parse(lines[i]).at("event"), "Level " + std::to_string(i) + " Loaded");
}

TEST_F(AnalyticsFile, AKillMidStreamLosesAtMostTheEventBeingWritten) {
    auto r = test::RunProcess("/proc/self/exe",
                              {"--gtest_also_run_disabled_tests", "--gtest_filter=AnalyticsChild.DISABLED_SendAndCrash"},
                              {"HM_ANALYTICS_DIR=" + dir.string(), "HM_ANALYTICS_COUNT=-1"}, 400, SIGKILL);
    EXPECT_EQ(r.exitCode, 128 + SIGKILL);
    std::ifstream in(dir / "analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::size_t lastNewline = all.rfind('\n');
    ASSERT_NE(lastNewline, std::string::npos);
    // Only text up to the last newline is parsed, since the kill may have cut the final line.
    // Those complete lines must be numbered from 0 without a gap.
    std::istringstream complete(all.substr(0, lastNewline + 1));
    int n = 0;
    for (std::string l; std::getline(complete, l); ++n)
        EXPECT_EQ(nlohmann::json::parse(l).at("event"), "Level " + std::to_string(n) + " Loaded") << "line " << n;
    // Keeps the test from passing on a child that was killed before it had sent much.
    EXPECT_GT(n, 10);
    // A line such as the one for "Level 800 Loaded" has 62 characters before its newline, so a
    // tail of 80 or more would mean more than one event was lost.
    EXPECT_LT(all.size() - lastNewline - 1, 80u) << "at most one event cut short";
}

}  // namespace
}  // namespace hm

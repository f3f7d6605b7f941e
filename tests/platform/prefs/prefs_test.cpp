// Saved progress: typed values, absent values, durability and damaged files.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

// Checks PlayerPrefs through its public calls, through real process kills and through a run of the
// game itself. Each test gets an empty folder, and TearDown closes the static store before
// deleting it. Tests close and reopen the store to tell values on disk from values in memory.
// Where a child process writes, the parent kills it and waits for its end before opening the same
// file.
class Prefs : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hm-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, so the test starts
        // without a save.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.db";
    }
    void TearDown() override {
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
};

TEST_F(Prefs, ReadsFollowTheTypeAKeyWasWrittenAs) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("money", 1250);
    PlayerPrefs::SetInt("Sound", 1);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("israted", "yes");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults passed below: int -7, float -0.5, string "dflt".
    const Case cases[] = {
        {"money", 1250, 1250.0f, "dflt"},
        {"Sound", 1, 1.0f, "dflt"},  // an integer reads as a number: 1 is a full volume
        {"volume", 0, 0.25f, "dflt"},  // a decimal reads truncated
        {"israted", -7, -0.5f, "yes"},
        {"never-written", -7, -0.5f, "dflt"},
    };
    // No default equals a stored value, so each result shows its origin: 0 for the integer read of
    // volume is 0.25 truncated, while -7 for israted means that text is not read as a number.
    // Numbers are not turned into text either, so money gives "dflt".
    for (auto& c : cases) {
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), c.asInt) << c.key;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(c.key, -0.5f), c.asFloat) << c.key;
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "dflt"), c.asString) << c.key;
    }
    // Reads that name no default.
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("unlockedlevel"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("unlockedlevel"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("israted"));
    EXPECT_FALSE(PlayerPrefs::HasKey("MyDailyReward"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));  // keys are case-sensitive
}

TEST_F(Prefs, ValuesSurviveReopeningAndAKeyTakesItsLatestType) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Tractor3", 3);
    PlayerPrefs::SetInt("switch", 1);
    // The second write replaces both value and type. After the reopen the integer read gives its
    // default of 5 and not the earlier 1.
    PlayerPrefs::SetString("switch", "on");
    // The quote and the SQL in this key would break a statement built by joining strings. The key
    // has to be handled as plain data.
    const std::string odd = "a'; DROP TABLE prefs; --";
    PlayerPrefs::SetString(odd, "still a key");
    PlayerPrefs::DeleteKey("Tractor3");
    // A stored zero is still a stored key, unlike the deleted one above, and HasKey has to tell
    // them apart after the reopen.
    PlayerPrefs::SetInt("Tractor4", 0);
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::HasKey("Tractor3"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Tractor4"));
    EXPECT_EQ(PlayerPrefs::GetString("switch"), "on");
    EXPECT_EQ(PlayerPrefs::GetInt("switch", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString(odd), "still a key");
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetString(odd), "still a key");
}

TEST_F(Prefs, AWriteIsThereAfterTheWriterIsKilledRightAfterTheCall) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        PlayerPrefs::Open(file);
        PlayerPrefs::SetInt("money", 4321);
        PlayerPrefs::SetString("israted", "yes");
        PlayerPrefs::SetFloat("Sound", 0.75f);
        // The byte is sent only after all three setters have returned, so the kill cannot come
        // before the writes.
        const char c = 'x';
        (void)!write(ready[1], &c, 1);
        // The child waits here for the kill and never reaches Close or a destructor, so the values
        // must have left the process during the setter calls.
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    // If the child ends early, the read returns 0 at end of file and the test fails here instead
    // of hanging.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting for the child's end ensures that its file locks are released before the parent opens
    // the store.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(ready[0]);

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 4321);
    EXPECT_EQ(PlayerPrefs::GetString("israted"), "yes");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound"), 0.75f);
}

TEST_F(Prefs, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The first text has no SQLite header at all. The second starts with the correct 16-byte one
    // and is garbage after it. Its zero byte is added separately because a string built from a
    // literal stops at the first zero.
    const std::string garbage[] = {
        std::string(4096, '\x5a'),
        "SQLite format 3" + std::string(1, '\0') + std::string(200, '\xff'),
    };
    for (auto& g : garbage) {
        {
            // The inner block closes the stream, so all bytes are in the file before the store
            // opens it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << g;
        }
        test::LogCapture log;
        EXPECT_TRUE(PlayerPrefs::Open(file));
        EXPECT_TRUE(log.contains("moved it to")) << "log line names where the file went";
        EXPECT_FALSE(PlayerPrefs::HasKey("money"));
        // The replacement store has to be usable, not just open: this value must survive a reopen.
        PlayerPrefs::SetInt("money", 10);
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 10);
        PlayerPrefs::Close();
        // Only the new database is removed, so the next garbage goes under the same name while the
        // copy moved aside stays for the count below.
        fs::remove(file);
    }
    EXPECT_EQ(asideFiles().size(), 2u);  // neither damaged copy overwrote the other
}

TEST_F(Prefs, TheGameStartsOnAGarbageStore) {
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(10000, '\x01');
    }
    // The real program is started on the damaged folder, so this covers the whole start-up: it
    // must exit normally, report no coins and log the move on standard error.
    auto r = test::RunProcess(test::GameBinary(),
                              {"--headless", "--max-frames", "3", "--report", "-", "--data-dir", dir.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"coins\":0"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("moved it to"), std::string::npos) << r.err;
    EXPECT_EQ(asideFiles().size(), 1u);
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// Writes that belong together, killed at random moments while a writer makes them over and
// over: after every kill the file is intact and holds all of a group or none of it.
TEST_F(Prefs, AKillNeverSplitsATransaction) {
    std::mt19937 rng(static_cast<unsigned>(std::random_device{}()));
    // The delay is 2 to 40 milliseconds, so kills can land during the open as well as between or
    // inside transactions.
    std::uniform_int_distribution<int> afterUs(2000, 40000);
    // All rounds use the same file, so each writer continues from what the previous kill left
    // behind.
    for (int kill = 0; kill < 80; ++kill) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PlayerPrefs::Open(file);
            for (;;) {
                // The transaction ends with each pass of the loop, when `claim` is destroyed.
                // After n complete groups money is 500 * n and the reward is n % 366 + 1: n = 3
                // gives 1500 and 4, and n = 366 gives 1500 * 122 and 1.
                PlayerPrefs::Transaction claim;  // coins, day and count of a daily claim
                const int n = PlayerPrefs::GetInt("dayno") + 1;
                PlayerPrefs::SetInt("money", PlayerPrefs::GetInt("money") + 500);
                PlayerPrefs::SetInt("MyDailyReward", n % 366 + 1);
                PlayerPrefs::SetInt("dayno", n);
            }
        }
        usleep(static_cast<useconds_t>(afterUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        // The file is checked on a plain connection first, because PlayerPrefs would move a
        // damaged file aside and start empty, and an empty store passes the checks below.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        // The statement has to be finalized first, since sqlite3_close refuses to close a
        // connection that still has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
        ASSERT_TRUE(PlayerPrefs::Open(file));
        const int n = PlayerPrefs::GetInt("dayno");
        ASSERT_EQ(PlayerPrefs::GetInt("money"), 500 * n) << "kill " << kill;
        // A kill before the first commit leaves n at 0 and no reward stored, while the formula
        // would give 1, so that case is left out.
        if (n > 0) ASSERT_EQ(PlayerPrefs::GetInt("MyDailyReward"), n % 366 + 1) << "kill " << kill;
        // Closed before the next fork, so the new child does not inherit an open connection.
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace hm

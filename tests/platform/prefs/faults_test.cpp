// Saved progress under faults: a full disk, a lock held elsewhere, read-only files and
// folders, a bad row and a corrupt page. Each keeps the other keys and tells the player.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "uikit/SaveNoticeUi.h"
#include "core/Coins.h"
#include "platform/base/GameData.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "support/FaultVfs.h"
#include "support/LogCapture.h"
#include "support/Process.h"
#include "support/SceneFixture.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

class PrefsFault : public test::SceneTest {
protected:
    fs::path dir, file;
    void SetUp() override {
        test::SceneTest::SetUp();
        test::FaultVfs::Install();
        dir = fs::temp_directory_path() / ("hm-fault-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.db";
    }
    void TearDown() override {
        test::FaultVfs::SetDiskFull(false);
        PlayerPrefs::Close();
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
        test::SceneTest::TearDown();
    }
    // A save with progress in it.
    void Seed() {
        ASSERT_TRUE(PlayerPrefs::Open(file));
        PlayerPrefs::SetInt("money", 1500);
        PlayerPrefs::SetInt("unlockedlevel", 4);
        PlayerPrefs::SetString("israted", "yes");
        PlayerPrefs::SetFloat("Sound", 0.5f);
        PlayerPrefs::Close();
    }
    void ExpectSeedIntact() {
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 1500);
        EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 4);
        EXPECT_EQ(PlayerPrefs::GetString("israted"), "yes");
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Sound"), 0.5f);
    }
    // Runs SQL on a connection of its own, as another program would.
    void Raw(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // The damaged copies moved aside (their logs beside them not counted).
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            const bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.find(".damaged-") != std::string::npos && !side) out.push_back(e.path());
        }
        return out;
    }
    // What the notice in a scene shows after a frame ("" when it is hidden).
    std::string Notice() {
        Load([](Scene& s) { content::AddSaveNotice(s); });
        Step(1);
        SceneObject* strip = scene().Find("SaveNoticeCanvas/SaveNotice", true);
        SceneObject* text = scene().Find("SaveNoticeCanvas/SaveNotice/SaveNoticeText", true);
        if (!strip || !text || !strip->activeInHierarchy()) return "";
        return text->GetComponent<Text>()->text;
    }
};

TEST_F(PrefsFault, ReadsAreSoundWhateverTheRowHolds) {
    Seed();
    // The second column names the type and the third holds the value, so these rows disagree with
    // their type, are out of range for it, or are not numbers at all.
    Raw("INSERT INTO prefs VALUES ('decimal', 'int', 12.7), ('text', 'int', '1500'), ('big', 'int', 99999999999),"
        "('low', 'int', -99999999999), ('huge', 'float', 1e300), ('word', 'int', 'abc'), ('negdec', 'float', -3.9);");
    // Capturing starts before the open, so a message is caught whether the load or a later read
    // writes it.
    test::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
    };
    // Integer reads drop the fraction towards zero (12.7 gives 12, -3.9 gives -3 and not -4) and
    // clamp to the int range, so 99999999999 gives 2147483647. 1e300 is beyond a float and clamps
    // to FLT_MAX, while 'abc' is no number and gives the caller's default.
    const Case cases[] = {
        {"decimal", 12, 12.7f}, {"text", 1500, 1500.0f},          {"big", INT_MAX, 99999999999.0f},
        {"low", INT_MIN, -99999999999.0f}, {"huge", INT_MAX, FLT_MAX}, {"word", -1, -1.0f},
        {"negdec", -3, -3.9f},
    };
    for (auto& c : cases) {
        // The default of -1 differs from 0, so a fallback to the default cannot be mistaken for a
        // value read as zero.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(c.key, -1.0f), c.asFloat) << c.key;
    }
    EXPECT_TRUE(log.contains("'big' holds")) << "a clamped value is logged";
    ExpectSeedIntact();
    // Coins saturate at the top instead of wrapping to a negative balance.
    EXPECT_EQ(AddCoins(2147483640, 100), INT_MAX);
    // The clamped balance is already at INT_MAX, so adding 500 leaves it there. The sum above
    // would pass the limit by 93.
    EXPECT_EQ(AddCoins(PlayerPrefs::GetInt("big"), 500), INT_MAX);
    // The bottom of the range saturates in the same way, and the next line shows that an ordinary
    // sum is exact.
    EXPECT_EQ(AddCoins(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(AddCoins(1500, 230), 1730);
}

TEST_F(PrefsFault, OneBadRowCostsThatRowOnly) {
    Seed();
    Raw("PRAGMA ignore_check_constraints = 1; INSERT INTO prefs VALUES ('odd', 'blob', 1);");
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(asideFiles().empty()) << "the file stays where it is";
    ExpectSeedIntact();
    // The unreadable row counts as absent, so reads of that key fall back to their default.
    EXPECT_FALSE(PlayerPrefs::HasKey("odd"));
    EXPECT_EQ(Notice(), "Saved progress: 1 saved value was unreadable and reset.");
    // A write followed by a reopen shows that the store still saves to the same file after
    // dropping a row.
    PlayerPrefs::SetInt("money", 1600);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 1600);
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 4);
}

TEST_F(PrefsFault, ACorruptPageCostsOnlyTheRowsOnIt) {
    // 400 values of 300 characters are 120000 bytes of text, which with keys and row overhead
    // fills about 30 pages of 4096 bytes. That leaves plenty of table pages around the one spoiled
    // below.
    constexpr int kRows = 400;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    {
        // One transaction makes the 400 writes a single commit. It ends with this block, before
        // Save is called.
        PlayerPrefs::Transaction all;
        // The fill letter follows from the index, so k0 holds 'a', k1 holds 'b' and k27 holds 'b'
        // again. A value recovered under a neighbouring key would show.
        for (int i = 0; i < kRows; ++i) PlayerPrefs::SetString("k" + std::to_string(i), std::string(300, 'a' + i % 26));
    }
    // The store has to be closed before the bytes are edited: in WAL mode, recent pages can sit in
    // the separate log until a checkpoint moves them into the main file.
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    // Spoil the header of a table page in the middle of the file.
    const auto size = fs::file_size(file);
    ASSERT_GT(size, 30u * 4096u);
    {
        // Opening for both input and output keeps the existing contents; output alone would
        // truncate the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 61440 is the start of the sixteenth 4096-byte page, well past the first page,
        // which holds the database header and the schema.
        f.seekp(static_cast<std::streamoff>(15 * 4096));
        // Sixteen bytes cover the whole b-tree page header, which is at most 12 bytes long, and
        // 0xee is not a valid page type.
        const std::string junk(16, '\xee');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    test::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(log.contains("moved it to"));
    EXPECT_EQ(asideFiles().size(), 1u);
    int recovered = 0;
    for (int i = 0; i < kRows; ++i) {
        const std::string k = "k" + std::to_string(i);
        // A lost key is allowed here, but a key that is present must have its exact value. Partly
        // recovered text fails the test.
        if (!PlayerPrefs::HasKey(k)) continue;
        ++recovered;
        EXPECT_EQ(PlayerPrefs::GetString(k), std::string(300, 'a' + i % 26)) << k;
    }
    // At least 380 keys must survive. At roughly 300 bytes a row a page holds about 13, so the
    // margin of 20 allows for one lost page but not for two.
    EXPECT_GE(recovered, kRows - 20) << "one page holds about a dozen rows";
    EXPECT_EQ(Notice(), "Saved progress: the save file was damaged; " + std::to_string(recovered) + " values were recovered.");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));  // the recovered rows are in the new file
    int again = 0;
    for (int i = 0; i < kRows; ++i) again += PlayerPrefs::HasKey("k" + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(again, recovered);
}

// A save cut short (a copy that stopped half-way, a full disk during a copy): every row on a
// table page still whole in the file is recovered, and none is made up. SQLite's own page
// accounting says how many rows the whole pages hold.
TEST_F(PrefsFault, ASaveCutShortKeepsEveryRowOnItsWholePages) {
    constexpr int kRows = 309;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    {
        PlayerPrefs::Transaction all;
        for (int i = 0; i < kRows; ++i) {
            if (i % 3 == 0)
                PlayerPrefs::SetInt("n" + std::to_string(i), i * 7 - 500);
            else
                PlayerPrefs::SetString("s" + std::to_string(i), std::string(100 + i % 80, 'a' + i % 26));
        }
    }
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    const fs::path whole = dir / "whole.db";
    fs::copy_file(file, whole);
    const long long pages = static_cast<long long>(fs::file_size(whole) / 4096);
    ASSERT_GT(pages, 8);
    auto rowsOnPagesUpTo = [&](long long last) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(whole.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT total(ncell) FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' AND pageno <= ?1;",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, last);
        sqlite3_step(st);
        const int n = static_cast<int>(sqlite3_column_double(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    };
    ASSERT_EQ(rowsOnPagesUpTo(pages), kRows);
    struct Cut {
        const char* name;
        long long bytes;
    };
    const Cut cuts[] = {
        {"half", pages / 2 * 4096},
        {"half and a part page", pages / 2 * 4096 + 1000},
        {"three quarters", pages * 3 / 4 * 4096},
        {"all but the last page", (pages - 1) * 4096},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        for (auto& e : fs::directory_iterator(dir))
            if (e.path() != whole) fs::remove(e.path());
        fs::copy_file(whole, file);
        fs::resize_file(file, static_cast<std::uintmax_t>(c.bytes));
        ASSERT_TRUE(PlayerPrefs::Open(file));
        const int want = rowsOnPagesUpTo(c.bytes / 4096);
        int found = 0;
        for (int i = 0; i < kRows; ++i) {
            const std::string k = (i % 3 == 0 ? "n" : "s") + std::to_string(i);
            if (!PlayerPrefs::HasKey(k)) continue;
            ++found;
            if (i % 3 == 0)
                EXPECT_EQ(PlayerPrefs::GetInt(k), i * 7 - 500) << k;
            else
                EXPECT_EQ(PlayerPrefs::GetString(k), std::string(100 + i % 80, 'a' + i % 26)) << k;
        }
        EXPECT_EQ(found, want) << "rows on the whole table pages left in the file";
        EXPECT_GT(found, 0);
        EXPECT_EQ(Notice(), "Saved progress: the save file was damaged; " + std::to_string(found) + " values were recovered.");
    }
}

// An older run could die between moving a damaged save aside and writing what it recovered,
// leaving no progress (an empty save, or none) beside the damaged copy: the next start
// recovers from the newest copy and says so, and never puts a copy over a save with progress.
TEST_F(PrefsFault, AStartWithNoProgressRecoversFromTheNewestDamagedCopy) {
    // A damaged copy at `name` holding `coins`, with its last writes in its own log when `wal`.
    auto damagedCopy = [&](const std::string& name, int coins, bool wal) {
        const fs::path scratch = dir / "scratch";
        fs::create_directories(scratch);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((scratch / "s.db").c_str(), &db), SQLITE_OK);
        std::string sql = "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE prefs(key TEXT PRIMARY KEY, "
                          "type TEXT NOT NULL, value NOT NULL); BEGIN;";
        for (int i = 0; i < 200; ++i)
            sql += "INSERT INTO prefs VALUES ('filler" + std::to_string(1000 + i) + std::string(40, 'k') + "', 'string', 'x');";
        sql += "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        const std::string progress = "INSERT INTO prefs VALUES ('money', 'int', " + std::to_string(coins) +
                                     "), ('unlockedlevel', 'int', 4);";
        ASSERT_EQ(sqlite3_exec(db, (progress + (wal ? "" : "PRAGMA wal_checkpoint(TRUNCATE);")).c_str(), nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        fs::copy_file(scratch / "s.db", dir / name);
        if (wal) fs::copy_file(scratch / "s.db-wal", dir / (name + "-wal"));
        sqlite3_close(db);
        fs::remove_all(scratch);
        // The key index's first page spoiled: SQLite calls the copy corrupt.
        std::fstream f(dir / name, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(2 * 4096);
        f.write("\xee\xee\xee\xee\xee\xee\xee\xee", 8);
    };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int coins;  // what the start sees
        bool told;
    };
    const Case cases[] = {
        {"an empty save beside a damaged copy",
         [&] {
             ASSERT_TRUE(PlayerPrefs::Open(file));
             PlayerPrefs::Close();
             damagedCopy("prefs.db.damaged-1700000000", 1500, false);
         },
         1500, true},
        {"no save, a damaged copy and its log", [&] { damagedCopy("prefs.db.damaged-1700000000", 1500, true); }, 1500,
         true},
        {"two copies: the newer one",
         [&] {
             damagedCopy("prefs.db.damaged-1700000000", 700, false);
             damagedCopy("prefs.db.damaged-1700000000-2", 1500, false);
         },
         1500, true},
        {"a copy with nothing left to read",
         [&] { std::ofstream(dir / "prefs.db.damaged-1700000000") << std::string(8192, '\x5a'); }, 0, false},
        {"a save with progress beside a copy",
         [&] {
             ASSERT_TRUE(PlayerPrefs::Open(file));
             PlayerPrefs::SetInt("money", 20);
             PlayerPrefs::Close();
             damagedCopy("prefs.db.damaged-1700000000", 1500, false);
         },
         20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.setUp();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(PlayerPrefs::GetInt("money"), c.coins);
        if (c.coins == 1500) EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 4);
        const std::string notice = Notice();
        EXPECT_EQ(notice.find("the save file was damaged") != std::string::npos, c.told) << notice;
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));  // the recovered rows are in the save itself
        EXPECT_EQ(PlayerPrefs::GetInt("money"), c.coins);
        EXPECT_EQ(Notice(), "") << "told once";
    }
}

TEST_F(PrefsFault, AFullDiskKeepsTheFileAndTheValuesUntilAWriteGetsThrough) {
    Seed();
    Raw("PRAGMA journal_mode = DELETE;");  // so the open's switch to WAL needs a write
    // The disk is full before the open, so the open itself meets the fault and still has to
    // succeed with the old values readable.
    test::FaultVfs::SetDiskFull(true);
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(asideFiles().empty());
    ExpectSeedIntact();
    {
        // Both writes are committed when this block ends. That commit fails, and the two values
        // stay pending together.
        PlayerPrefs::Transaction level;
        PlayerPrefs::SetInt("money", 1730);
        PlayerPrefs::SetInt("unlockedlevel", 5);
    }
    EXPECT_EQ(PlayerPrefs::saveProblem(), "the disk is full");
    EXPECT_TRUE(PlayerPrefs::hasPendingWrites());
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 1730) << "the game runs on the value in memory";
    EXPECT_EQ(Notice(), "Progress is not being saved: the disk is full.");

    test::FaultVfs::SetDiskFull(false);
    // Flush returns true once the pending values are stored, which also clears the problem text
    // and hides the notice.
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(PlayerPrefs::saveProblem(), "");
    EXPECT_EQ(Notice(), "");
    // Full again during play, then freed: the next retry stores both.
    test::FaultVfs::SetDiskFull(true);
    // These are two separate writes without a transaction, so the second is made while the first
    // is already waiting.
    PlayerPrefs::SetInt("dayno", 3);
    PlayerPrefs::SetInt("MyDailyReward", 200);
    EXPECT_EQ(PlayerPrefs::saveProblem(), "the disk is full");
    test::FaultVfs::SetDiskFull(false);
    EXPECT_TRUE(PlayerPrefs::Flush());
    PlayerPrefs::Close();

    // Only a reopen shows what reached the file: money and level from the first outage, dayno from
    // the second, and the untouched string from the seed.
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 1730);
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("dayno"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("israted"), "yes");
}

// Another program on the save file: it runs `sql` on its own connection (keeping whatever lock
// that takes), says so, and runs `thenSql` and exits when released or after `holdMs` (< 0: only
// when released).
class OtherProgram {
public:
    // Returns only after the child has reported the result of `sql`, so a lock taken by it is held
    // from then on. If a pipe or the fork fails, or the SQL does, holding() is false, and callers
    // check that first.
    OtherProgram(const fs::path& file, const std::string& sql, const std::string& thenSql, int holdMs) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Each side closes the pipe ends it does not use. Otherwise the parent's read would
            // never see end of file if the child died before reporting.
            close(ready[0]);
            close(release_[1]);
            // The child opens its own connection after the fork, because an SQLite connection must
            // not be carried across one.
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            const char c = ok ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            pollfd p{release_[0], POLLIN, 0};
            // A negative timeout waits without limit. Otherwise the child goes on at whichever
            // comes first, the release byte or the end of the time.
            poll(&p, 1, holdMs);
            sqlite3_exec(db, thenSql.c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // _exit skips the exit handlers and static destructors copied from the test process,
            // which must run only in the parent.
            _exit(0);
        }
        close(ready[1]);
        close(release_[0]);
        char c = 0;
        // Blocks until the child writes its byte. End of file gives 0 bytes and so counts as not
        // holding.
        holding_ = read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
    }
    ~OtherProgram() { Finish(); }
    bool holding() const { return holding_; }
    // Releases the child and waits for it to exit, so `thenSql` has run and its locks are gone on
    // return. A second call does nothing because pid_ is reset, which lets the destructor follow
    // an explicit call.
    void Finish() {
        if (pid_ <= 0) return;
        // A program that let go on its own has closed its end; that write must not kill the test.
        const auto was = signal(SIGPIPE, SIG_IGN);
        const char c = 'x';
        (void)!write(release_[1], &c, 1);
        close(release_[1]);
        signal(SIGPIPE, was);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool holding_ = false;
};

TEST_F(PrefsFault, ALockHeldByAnotherProgramNeverStallsAFrame) {
    Seed();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    // BEGIN IMMEDIATE takes the write lock at once, and the inserted row stays uncommitted until
    // Finish lets the COMMIT run. With -1 the lock outlasts the whole loop below.
    OtherProgram other(file, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('c1', 'int', 1);", "COMMIT;", -1);
    ASSERT_TRUE(other.holding());
    using Clock = std::chrono::steady_clock;
    double worstMs = 0;
    for (int i = 0; i < 20; ++i) {  // a payment per frame for 20 frames, then the frame's retry
        const auto start = Clock::now();
        // The amount changes in each frame, so each one has something new to write. The last, with
        // i = 19, sets 1500 + 200 = 1700.
        PlayerPrefs::SetInt("money", 1500 + 10 * (i + 1));
        PlayerPrefs::Retry();
        // The slowest single frame is kept rather than the total, because one long stall is what a
        // player would notice.
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // The busy timeout a blocked write used to wait out is 2 s; a frame waits a few ms at most.
    // The bound leaves room for a busy machine's scheduling and still catches a 2 s wait.
    EXPECT_LT(worstMs, 1000.0) << "a frame waited on the lock for " << worstMs << " ms";
    EXPECT_EQ(PlayerPrefs::saveProblem(), "another program is using the save file");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 1700) << "the game runs on the value in memory";
    EXPECT_EQ(Notice(), "Progress is not being saved: another program is using the save file.");

    // The lock has to be released before the flush, which could not get through otherwise.
    other.Finish();
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(Notice(), "");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("money"), 1700);
    // The flush adds the pending money value without removing a row that was committed by someone
    // else after this store was opened.
    EXPECT_EQ(PlayerPrefs::GetInt("c1"), 1) << "the other program's write stays too";
    EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("israted"), "yes");
}

// Another program takes the whole file as the game starts: for a second (waited for, then read)
// or for longer than the game waits (the run keeps its progress in memory, says so, and never
// writes over the file it could not read).
TEST_F(PrefsFault, AFileLockedAtTheStartIsKeptAndNeverOverwritten) {
    struct Case {
        const char* name;
        int holdMs;
        bool read;
        const char* notice;
    };
    const Case cases[] = {
        {"for a second", 1000, true, ""},
        {"past the wait", PlayerPrefs::kOpenLockWaitMs + 1500, false,
         "Progress is not being saved: another program is using the save file."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh save, so money and c2 from the case before cannot satisfy
        // its checks.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Seed();
        // In exclusive locking mode the connection keeps its file lock after COMMIT. The c2 row is
        // therefore already stored while the file stays closed to others until the child ends.
        OtherProgram other(file,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "INSERT OR REPLACE INTO prefs VALUES ('c2', 'int', 1); COMMIT;",
                           "", c.holdMs);
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(PlayerPrefs::Open(file), c.read);
        EXPECT_TRUE(asideFiles().empty()) << "a locked file is never moved aside";
        if (c.read) {
            ExpectSeedIntact();
            EXPECT_EQ(PlayerPrefs::GetInt("c2"), 1);
        }
        EXPECT_EQ(Notice(), c.notice);
        PlayerPrefs::SetInt("money", 20);  // a payment on what the run could see
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 20);
        // The lock is gone before Close, so nothing but the store's own rule keeps the 20 out of
        // the file in the second case.
        other.Finish();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        // After a successful read the payment is stored. After a failed one the file keeps its
        // 1500, since 20 was counted from a balance the run never saw.
        EXPECT_EQ(PlayerPrefs::GetInt("money"), c.read ? 20 : 1500);
        EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 4);
        EXPECT_EQ(PlayerPrefs::GetString("israted"), "yes");
        EXPECT_EQ(PlayerPrefs::GetInt("c2"), 1);
        PlayerPrefs::Close();
    }
}

// Another program writing to a save still in rollback-journal mode (never opened by the game,
// or copied in from elsewhere) holds its write lock as the game starts, briefly or for longer
// than the game waits to switch the file to WAL mode: the save is read either way, the game's
// writes wait for the lock to go, and the file ends in WAL mode.
TEST_F(PrefsFault, ASaveBusyWithAnotherWriterIsStillRead) {
    const int holds[] = {150, 1200};
    for (int holdMs : holds) {
        SCOPED_TRACE(std::to_string(holdMs) + " ms");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Seed();
        Raw("PRAGMA journal_mode = DELETE;");
        OtherProgram other(file, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('c3', 'int', 1);", "COMMIT;",
                           holdMs);
        ASSERT_TRUE(other.holding());
        ASSERT_TRUE(PlayerPrefs::Open(file));
        ExpectSeedIntact();
        EXPECT_EQ(Notice(), "") << "nothing is lost yet: nothing was written";
        PlayerPrefs::SetInt("money", 1600);
        other.Finish();
        EXPECT_TRUE(PlayerPrefs::Flush());
        EXPECT_EQ(PlayerPrefs::saveProblem(), "");
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 1600);
        EXPECT_EQ(PlayerPrefs::GetInt("c3"), 1) << "the other program's write stays too";
        EXPECT_EQ(PlayerPrefs::GetInt("unlockedlevel"), 4);
        PlayerPrefs::Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

// Read-only saves, through the game itself: it loads them, plays, and says nothing is saved.
TEST_F(PrefsFault, AReadOnlyFileOrFolderIsReadAndThePlayerIsTold) {
    const bool root = ::geteuid() == 0;
    if (root && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv to drop root";
    // As root the game runs as nobody, who may not be able to reach this build (a clone in a
    // private folder): it runs from a copy laid out as an install, which finds its data beside it.
    std::string program = test::GameBinary();
    if (root) {
        const fs::path game = dir / "game";
        fs::create_directories(game / "bin");
        fs::create_directories(game / "share");
        fs::copy_file(program, game / "bin" / "harrowmere");
        fs::copy(GameDataDir(), game / "share" / "harrowmere", fs::copy_options::recursive);
        for (auto& e : fs::recursive_directory_iterator(game))
            fs::permissions(e.path(), fs::perms::others_read | (e.is_directory() || e.path() == game / "bin" / "harrowmere"
                                                                    ? fs::perms::others_exec
                                                                    : fs::perms::none),
                            fs::perm_options::add);
        fs::permissions(game, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        program = (game / "bin" / "harrowmere").string();
    }
    struct Case {
        const char* name;
        bool readOnlyFile;
        bool wal;  // false: a file still in rollback-journal mode, never switched to WAL
        const char* notice;
    };
    const Case cases[] = {
        {"file", true, true, "Progress is not being saved: the save file is read-only."},
        {"file, not in WAL mode", true, false, "Progress is not being saved: the save file is read-only."},
        {"folder", false, true, "Progress is not being saved: the save folder is read-only."},
        {"folder, not in WAL mode", false, false, "Progress is not being saved: the save folder is read-only."},
    };
    const fs::path out = dir / "out";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        fs::create_directories(out);
        fs::permissions(out, fs::perms::all);
        file = dir / "save" / "prefs.db";
        Seed();
        if (!c.wal) Raw("PRAGMA journal_mode = DELETE;");
        std::ifstream before(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(before)), {});
        // The player (nobody, when the test runs as root) may write the file or the folder, not both.
        const uid_t player = root ? 65534 : ::geteuid();
        if (c.readOnlyFile) {
            ASSERT_EQ(::chown((dir / "save").c_str(), player, static_cast<gid_t>(-1)), 0);
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            if (root) {
                ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
            }
        } else {
            ASSERT_EQ(::chown(file.c_str(), player, static_cast<gid_t>(-1)), 0);
            fs::permissions(dir / "save", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
            if (root) {
                ASSERT_EQ(::chown((dir / "save").c_str(), 0, 0), 0);
            }
        }
        fs::permissions(dir, fs::perms::all);
        std::vector<std::string> args = {"--headless", "--data-dir", (dir / "save").string(), "--level", "0",
                                         "--max-frames", "5", "--dump-scene", (out / "dump.json").string(),
                                         "--report", "-"};
        std::string run = program;
        if (root) {
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
            run = "/usr/bin/setpriv";
        }
        auto r = test::RunProcess(run, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["coins"], 1500) << "the save was read";
        EXPECT_EQ(report["unlockedlevel"], 4);
        std::ifstream dumpIn(out / "dump.json");
        const auto dump = nlohmann::json::parse(dumpIn);
        bool shown = false;
        for (auto& o : dump["objects"])
            if (o["name"] == "SaveNoticeText" && o["active"] == true)
                for (auto& comp : o["components"])
                    if (comp.contains("text")) shown = comp["text"] == c.notice;
        EXPECT_TRUE(shown) << "the notice in the play scene says: " << c.notice;
        std::ifstream after(file, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes) << "the save is untouched";
        EXPECT_TRUE(asideFiles().empty());
        fs::permissions(dir / "save", fs::perms::owner_all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(PlayerPrefs::Open(file));
        ExpectSeedIntact();
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace hm

// A level's completion pays its coins and opens the next level in one write: the game is killed
// at random moments across a level's end, and after every kill the store is intact with either
// both or neither stored.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/MissionDescription.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

constexpr int kLevel = 10;  // the shortest level

struct GameRun {
    double elapsedMs = 0;
    bool killed = false;
};

// Plays the level in `dataDir`. The preloaded library kills it right after the `killAtWrite`-th
// write to the write-ahead log (> 0), or the test kills it after `killAfterMs` (> 0).
GameRun Play(const fs::path& dataDir, double killAfterMs, long killAtWrite, const fs::path& countFile = {}) {
    GameRun r;
    const std::string bin = test::GameBinary(), dir = dataDir.string(), level = std::to_string(kLevel);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("LD_PRELOAD", HM_KILL_AT_WRITE_LIB, 1);
        // Under ASan the preloaded library comes before the sanitizer's runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        if (killAtWrite > 0) setenv("HM_KILL_AT_WRITE", std::to_string(killAtWrite).c_str(), 1);
        if (!countFile.empty()) setenv("HM_WRITE_COUNT_FILE", countFile.c_str(), 1);
        execl(bin.c_str(), bin.c_str(), "--headless", "--data-dir", dir.c_str(), "--level", level.c_str(),
              "--autopilot", "--until-level-end", "--fixed-step", "0.016666667", static_cast<char*>(nullptr));
        _exit(127);
    }
    auto elapsed = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (!r.killed && killAfterMs > 0 && elapsed() >= killAfterMs) {
            kill(pid, SIGKILL);
            r.killed = true;
        }
        usleep(200);
    }
    r.killed = r.killed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    r.elapsedMs = elapsed();
    return r;
}

struct Stored {
    bool intact = false;
    bool hasMoney = false;
    long long money = 0, unlocked = 0;
};

Stored Inspect(const fs::path& file) {
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return s;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr);
    s.intact = sqlite3_step(st) == SQLITE_ROW &&
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE key IN ('money', 'unlockedlevel');", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (k == "money") {
            s.hasMoney = true;
            s.money = sqlite3_column_int64(st, 1);
        } else {
            s.unlocked = sqlite3_column_int64(st, 1);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return s;
}

TEST(CompletionKill, EveryKillLeavesTheCoinsAndTheUnlockBothStoredOrNeither) {
    const fs::path root = fs::temp_directory_path() / ("hm-kill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto fresh = [&](int n) {
        const fs::path d = root / std::to_string(n);
        fs::create_directories(d);
        PlayerPrefs::Open(d / "prefs.db");
        PlayerPrefs::SetInt("unlockedlevel", kLevel + 1);  // the level about to be completed opens the next
        PlayerPrefs::Close();
        return d;
    };
    // A whole run: what completion stores, how long it takes and how many log writes it makes.
    const fs::path calib = fresh(0);
    const GameRun whole = Play(calib, 0, 0, root / "writes");
    const Stored done = Inspect(calib / "prefs.db");
    ASSERT_TRUE(done.intact);
    ASSERT_EQ(done.unlocked, kLevel + 2) << "the uninterrupted run completes the level";
    const long long award = MissionDescription::rewards()[0];
    ASSERT_GE(done.money, award);
    long writes = 0;
    {
        std::ifstream in(root / "writes");
        in >> writes;
    }
    ASSERT_GT(writes, 4);

    int runs = 40;
    if (const char* env = std::getenv("HM_KILL_RUNS")) runs = std::max(1, std::atoi(env));
    std::mt19937 rng(static_cast<unsigned>(std::random_device{}()));
    int before = 0, after = 0;
    for (int i = 1; i <= runs; ++i) {
        const fs::path d = fresh(i);
        GameRun r;
        if (i % 3 == 0) {
            // Anywhere in the second half of the run, and a little past its usual end.
            std::uniform_real_distribution<double> at(0.5 * whole.elapsedMs, 1.05 * whole.elapsedMs);
            r = Play(d, at(rng), 0);
        } else if (i % 3 == 1) {
            // Right after any write of the run.
            std::uniform_int_distribution<long> at(1, writes);
            r = Play(d, 0, at(rng));
        } else {
            // Right after one of the last writes: the ones of the completion.
            std::uniform_int_distribution<long> at(std::max(1L, writes - 8), writes);
            r = Play(d, 0, at(rng));
        }
        const Stored s = Inspect(d / "prefs.db");
        SCOPED_TRACE("run " + std::to_string(i) + (r.killed ? " killed" : " ran to its end"));
        ASSERT_TRUE(s.intact) << "the store is intact after the kill";
        if (s.unlocked == kLevel + 2) {
            EXPECT_EQ(s.money, done.money) << "the next level is open, so the completion coins are there";
            ++after;
        } else {
            ASSERT_EQ(s.unlocked, kLevel + 1);
            EXPECT_LE(s.money, done.money - award) << "the next level is shut, so no completion coins";
            ++before;
        }
        fs::remove_all(d);
    }
    std::printf("kills: %d before the completion was stored, %d after\n", before, after);
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    fs::remove_all(root);
}

}  // namespace
}  // namespace hm

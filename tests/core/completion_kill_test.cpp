// A level's end stores its last coins and then opens the next level. The game is killed after
// each write around the opening and at random moments across a level's end; after every kill the
// store is intact, and the next level is open only with all of the level's coins. (The
// completion itself awards 0 coins, so its own coins and the unlock cannot be told apart here.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/prefs/PlayerPrefs.h"
#include "support/KillRun.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

constexpr int kLevel = 10;  // the shortest level

// Plays the level in `dataDir`, killed at a write or a time (see RunKillable).
test::KilledRun Play(const fs::path& dataDir, double killAfterMs, long killAtWrite, const fs::path& countFile = {}) {
    return test::RunKillable({"--headless", "--data-dir", dataDir.string(), "--level", std::to_string(kLevel),
                              "--autopilot", "--until-level-end", "--fixed-step", "0.016666667"},
                             killAfterMs, killAtWrite, countFile);
}

struct Stored {
    bool intact = false;
    long long money = 0, unlocked = 0;
};

Stored Inspect(const fs::path& file) {
    const test::StoreOnDisk d = test::ReadStore(file);
    return {d.intact, d.get("money", 0), d.get("unlockedlevel", 0)};
}

TEST(CompletionKill, EveryKillLeavesTheStoreIntactAndTheNextLevelOpenOnlyWithAllTheCoins) {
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
    const test::KilledRun whole = Play(calib, 0, 0, root / "writes");
    const Stored done = Inspect(calib / "prefs.db");
    ASSERT_TRUE(done.intact);
    ASSERT_EQ(done.unlocked, kLevel + 2) << "the uninterrupted run completes the level";
    ASSERT_GT(done.money, 0) << "the level pays coins";
    const long writes = test::ReadWriteCount(root / "writes");
    ASSERT_GT(writes, 4);

    // Each kill: the store is intact, and an open next level comes with all the coins. Returns
    // whether the next level is open.
    std::string log;
    int n = 0, before = 0, after = 0;
    auto killAndCheck = [&](double atMs, long atWrite) {
        const fs::path d = fresh(++n);
        const test::KilledRun r = Play(d, atMs, atWrite);
        const Stored s = Inspect(d / "prefs.db");
        const std::string line = "run " + std::to_string(n) + " " +
                                 (atWrite > 0 ? "after write " + std::to_string(atWrite) : "at " + std::to_string(atMs) + " ms") +
                                 (r.killed ? ", killed" : ", ran to its end") + ": unlocked " + std::to_string(s.unlocked) +
                                 ", coins " + std::to_string(s.money);
        log += "  " + line + "\n";
        SCOPED_TRACE(line);
        EXPECT_TRUE(s.intact) << "the store is intact after the kill";
        const bool stored = s.unlocked == kLevel + 2;
        if (stored) {
            EXPECT_EQ(s.money, done.money) << "the next level is open, so all the level's coins are there";
            ++after;
        } else {
            EXPECT_EQ(s.unlocked, kLevel + 1);
            EXPECT_LE(s.money, done.money);
            ++before;
        }
        fs::remove_all(d);
        return stored;
    };

    // The completion is the run's last write, so random kills seldom land after it (a run of 40
    // once had none). The write that stores it is found with kills, and the kills around it are
    // made one by one. No kill at the first write stores it; one past the end is no kill at all.
    long lo = 1, hi = 2 * writes;
    ASSERT_FALSE(killAndCheck(0, lo)) << log;
    ASSERT_TRUE(killAndCheck(0, hi)) << log;
    while (hi - lo > 1) {
        const long mid = (lo + hi) / 2;
        (killAndCheck(0, mid) ? hi : lo) = mid;
    }
    // Right around it, write by write: the kills that matter most.
    for (long k = std::max(1L, hi - 5); k <= hi + 1; ++k) killAndCheck(0, k);

    int runs = 24;
    if (const char* env = std::getenv("HM_KILL_RUNS")) runs = std::max(1, std::atoi(env));
    std::mt19937 rng(static_cast<unsigned>(std::random_device{}()));
    for (int i = 1; i <= runs; ++i) {
        if (i % 2 == 0) {
            // Anywhere in the second half of the run, and a little past its usual end.
            std::uniform_real_distribution<double> at(0.5 * whole.elapsedMs, 1.05 * whole.elapsedMs);
            killAndCheck(at(rng), 0);
        } else {
            // Right after any write of the run.
            std::uniform_int_distribution<long> at(1, writes);
            killAndCheck(0, at(rng));
        }
    }
    std::printf("runs: %d ended before the completion was stored, %d after; it is stored by write %ld of %ld\n", before,
                after, hi, writes);
    if (::testing::Test::HasFailure()) std::printf("%s", log.c_str());
    fs::remove_all(root);
}

}  // namespace
}  // namespace hm

// A level's completion pays its coins and opens the next level in one write: the game is killed
// at random moments across a level's end, and after every kill the store is intact with either
// both or neither stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "core/MissionDescription.h"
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
    const test::KilledRun whole = Play(calib, 0, 0, root / "writes");
    const Stored done = Inspect(calib / "prefs.db");
    ASSERT_TRUE(done.intact);
    ASSERT_EQ(done.unlocked, kLevel + 2) << "the uninterrupted run completes the level";
    const long long award = MissionDescription::rewards()[0];
    ASSERT_GE(done.money, award);
    const long writes = test::ReadWriteCount(root / "writes");
    ASSERT_GT(writes, 4);

    int runs = 40;
    if (const char* env = std::getenv("HM_KILL_RUNS")) runs = std::max(1, std::atoi(env));
    std::mt19937 rng(static_cast<unsigned>(std::random_device{}()));
    int before = 0, after = 0;
    for (int i = 1; i <= runs; ++i) {
        const fs::path d = fresh(i);
        test::KilledRun r;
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

// The daily claim (its day mark, count and coins) and a garage purchase (its coins and the scheme
// they buy) each reach the store in one write: the first-run script is killed right after every
// write it makes to the store, and each time the store is intact with every group whole or absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/services/LocalDate.h"
#include "support/KillRun.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

TEST(ClaimKill, EveryKillLeavesTheClaimAndThePurchaseWholeOrAbsent) {
    const fs::path root = fs::temp_directory_path() / ("hm-claimkill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Accept the terms, claim the first day's 500, buy the tractor's blue scheme for 500.
    auto run = [&](const fs::path& dir, long killAt, const fs::path& countFile = {}) {
        return test::RunKillable({"--headless", "--data-dir", dir.string(), "--input-script",
                                  std::string(HM_SOURCE_DIR) + "/tests/screens/first_run.jsonl", "--max-frames",
                                  "760", "--fixed-step", "0.016666667", "--today", "2026-03-10"},
                                 0, killAt, countFile);
    };
    const int today = LocalDate::DayOfYear({2026, 3, 10});
    constexpr long long kClaim = 500, kBlue = 500;

    const test::KilledRun whole = run(root / "whole", 0, root / "writes");
    ASSERT_FALSE(whole.killed);
    const test::StoreOnDisk done = test::ReadStore(root / "whole" / "prefs.db");
    ASSERT_TRUE(done.intact);
    ASSERT_EQ(done.get("MyDailyReward", -1), today) << "the uninterrupted run claims the day";
    ASSERT_EQ(done.get("Tractor1", -1), 1) << "and buys the blue scheme";
    ASSERT_EQ(done.get("money", -1), kClaim - kBlue);
    const long writes = test::ReadWriteCount(root / "writes");
    ASSERT_GT(writes, 4);

    int none = 0, claimedOnly = 0, both = 0;
    for (long at = 1; at <= writes; ++at) {
        const fs::path dir = root / std::to_string(at);
        const test::KilledRun r = run(dir, at);
        SCOPED_TRACE("killed at write " + std::to_string(at) + (r.killed ? "" : " (ran to its end)"));
        const test::StoreOnDisk s = test::ReadStore(dir / "prefs.db");
        if (!fs::exists(dir / "prefs.db")) {
            ++none;
            continue;
        }
        ASSERT_TRUE(s.intact);
        const bool marked = s.get("MyDailyReward", -1) == today;
        const bool counted = s.get("dayno", 0) == 1;
        const bool bought = s.get("Tractor1", -1) == 1;
        EXPECT_EQ(marked, counted) << "the day's mark and the claim count go together";
        const long long expected = (marked ? kClaim : 0) - (bought ? kBlue : 0);
        EXPECT_EQ(s.get("money", 0), expected) << "the coins match the claim and the purchase stored";
        if (bought)
            ++both;
        else if (marked)
            ++claimedOnly;
        else
            ++none;
        fs::remove_all(dir);
    }
    std::printf("%ld kills: %d before the claim, %d between the claim and the purchase, %d after both\n", writes,
                none, claimedOnly, both);
    EXPECT_GT(none, 0);
    EXPECT_GT(claimedOnly, 0);
    EXPECT_GT(both, 0);
    fs::remove_all(root);
}

}  // namespace
}  // namespace hm

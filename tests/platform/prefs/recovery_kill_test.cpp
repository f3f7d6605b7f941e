// The recovery of a damaged save, killed at every step it takes: a save with 1500 coins and
// level 4 open, one page of it spoiled (a page of the key index or a leaf page of the table),
// with the last writes still in the write-ahead log or all in the main file. The game is killed
// right after each write, sync, rename or removal it makes to the store's files during a short
// run, and after every kill the next start sees the coins and the unlock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

#include "support/KillRun.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

constexpr long long kCoins = 1500, kUnlocked = 4;

enum class Spoil { IndexPage, LeafPage };

struct Case {
    const char* name;
    Spoil spoil;
    bool wal;  // the coins and the unlock still in prefs.db-wal, not yet in the main file
};

void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

// The pages a write-ahead log holds frames for.
std::set<long long> PagesInLog(const fs::path& wal) {
    std::set<long long> out;
    std::ifstream in(wal, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), {});
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned long long>(static_cast<unsigned char>(b[at])) << 24) |
               (static_cast<unsigned char>(b[at + 1]) << 16) | (static_cast<unsigned char>(b[at + 2]) << 8) |
               static_cast<unsigned char>(b[at + 3]);
    };
    for (std::size_t at = 32; at + 24 + 4096 <= b.size(); at += 24 + 4096) out.insert(static_cast<long long>(be32(at)));
    return out;
}

// Writes the damaged save of `c` into `dir` (prefs.db, and prefs.db-wal when `c.wal`).
void MakeDamagedSave(const Case& c, const fs::path& scratch, const fs::path& dir) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::create_directories(dir);
    const fs::path file = scratch / "prefs.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')),"
             " value NOT NULL);");
    // Enough rows for several leaf pages of the table and of its key index.
    std::string fill = "BEGIN;";
    for (int i = 0; i < 240; ++i)
        fill += "INSERT INTO prefs VALUES ('filler-key-" + std::to_string(1000 + i) + "-" + std::string(40, 'k') +
                "', 'string', '" + std::string(120, 'v') + "');";
    Exec(db, fill + "COMMIT;");
    const std::string progress = "INSERT OR REPLACE INTO prefs VALUES ('money', 'int', " + std::to_string(kCoins) +
                                 "), ('unlockedlevel', 'int', " + std::to_string(kUnlocked) + ");";
    if (!c.wal) Exec(db, progress);
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE);");
    if (c.wal) Exec(db, progress);
    // The first leaf page of the index or of the table: it holds filler keys only (they sort
    // and were written first), and no frame of the log covers it.
    sqlite3_stmt* st = nullptr;
    const std::string which = c.spoil == Spoil::IndexPage ? "sqlite_autoindex_prefs_1" : "prefs";
    ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT pageno FROM dbstat WHERE name = '" + which +
                                      "' AND pagetype = 'leaf' ORDER BY path LIMIT 1;").c_str(),
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const long long page = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    ASSERT_GT(page, 1);
    // A crash leaves the files as they are now.
    fs::copy_file(file, dir / "prefs.db", fs::copy_options::overwrite_existing);
    if (c.wal) {
        fs::copy_file(scratch / "prefs.db-wal", dir / "prefs.db-wal", fs::copy_options::overwrite_existing);
        ASSERT_FALSE(PagesInLog(dir / "prefs.db-wal").count(page)) << "the spoiled page is read from the main file";
        ASSERT_FALSE(PagesInLog(dir / "prefs.db-wal").empty());
    }
    sqlite3_close(db);
    std::fstream f(dir / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>((page - 1) * 4096));
    const std::string junk(16, '\xee');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

std::vector<std::string> RunArgs(const fs::path& dir) {
    return {"--headless", "--data-dir", dir.string(), "--max-frames", "3", "--fixed-step", "0.016666667"};
}

struct Seen {
    long long coins = -1, unlocked = -1;
    std::string notice;
    bool ok = false;
    std::string err;
};

// A plain start on `dir`: what the report and the save notice show.
Seen NextStart(const fs::path& dir) {
    Seen s;
    std::vector<std::string> args = RunArgs(dir);
    args.insert(args.end(), {"--report", "-", "--dump-scene", (dir / "dump.json").string()});
    const auto r = test::RunProcess(test::GameBinary(), args);
    s.err = r.err.substr(0, 2000);
    if (r.exitCode != 0) return s;
    const auto report = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
    std::ifstream in(dir / "dump.json");
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded() || dump.is_discarded()) return s;
    s.coins = report["coins"];
    s.unlocked = report["unlockedlevel"];
    for (auto& o : dump["objects"])
        if (o["name"] == "SaveNoticeText" && o["active"] == true)
            for (auto& comp : o["components"])
                if (comp.contains("text")) s.notice = comp["text"];
    s.ok = true;
    return s;
}

TEST(RecoveryKill, EveryKillDuringTheRecoveryOfADamagedSaveLeavesTheCoinsAndTheUnlock) {
    const fs::path root = fs::temp_directory_path() / ("hm-recoverykill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const Case cases[] = {
        {"a spoiled index page", Spoil::IndexPage, false},
        {"a spoiled index page, progress in the log", Spoil::IndexPage, true},
        {"a spoiled leaf page", Spoil::LeafPage, false},
        {"a spoiled leaf page, progress in the log", Spoil::LeafPage, true},
    };
    std::vector<std::future<std::vector<std::string>>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::async(std::launch::async, [&root, c] {
            std::vector<std::string> faults;
            const fs::path base = root / c.name;
            const fs::path fixture = base / "fixture";
            MakeDamagedSave(c, base / "scratch", fixture);
            if (::testing::Test::HasFatalFailure()) return std::vector<std::string>{std::string(c.name) + ": no fixture"};
            auto fresh = [&](const std::string& name) {
                const fs::path d = base / name;
                fs::remove_all(d);
                fs::copy(fixture, d, fs::copy_options::recursive);
                return d;
            };
            // The whole run: it recovers, says so, and counts its steps.
            const fs::path whole = fresh("whole");
            const test::KilledRun w = test::RunKillable(RunArgs(whole), 0, 0, base / "steps", true);
            const long steps = test::ReadWriteCount(base / "steps");
            const Seen after = NextStart(whole);
            if (w.killed || !after.ok || after.coins != kCoins || after.unlocked != kUnlocked)
                faults.push_back(std::string(c.name) + ": the uninterrupted recovery lost the progress (coins " +
                                 std::to_string(after.coins) + ", unlocked " + std::to_string(after.unlocked) + ")\n" +
                                 after.err);
            if (steps < 5) faults.push_back(std::string(c.name) + ": only " + std::to_string(steps) + " steps counted");
            // The recovering run itself tells the player.
            const fs::path told = fresh("told");
            const Seen first = NextStart(told);
            if (first.notice.find("the save file was damaged") == std::string::npos)
                faults.push_back(std::string(c.name) + ": the recovering start shows \"" + first.notice + "\"");
            for (long k = 1; k <= steps; ++k) {
                const fs::path d = fresh("kill-" + std::to_string(k));
                const test::KilledRun r = test::RunKillable(RunArgs(d), 0, k, {}, true);
                const Seen s = NextStart(d);
                if (!r.killed || !s.ok || s.coins != kCoins || s.unlocked != kUnlocked) {
                    std::string files;
                    for (auto& e : fs::directory_iterator(d)) files += " " + e.path().filename().string();
                    faults.push_back(std::string(c.name) + ", killed after step " + std::to_string(k) + " of " +
                                     std::to_string(steps) + (r.killed ? "" : " (not killed)") + ": the next start shows coins " +
                                     std::to_string(s.coins) + ", unlocked " + std::to_string(s.unlocked) + "; files:" +
                                     files + "\n" + s.err);
                }
                if (!test::ReadStore(d / "prefs.db").intact)
                    faults.push_back(std::string(c.name) + ", killed after step " + std::to_string(k) +
                                     ": the store is not intact after the next start");
                fs::remove_all(d);
            }
            std::printf("%s: %ld steps, each killed\n", c.name, steps);
            return faults;
        }));
    }
    for (auto& r : runs)
        for (const auto& f : r.get()) ADD_FAILURE() << f;
    if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

}  // namespace
}  // namespace hm

// Saved values out of every range ("unlockedlevel" -5 or 999999, "dayno" -1, past the int range)
// index nothing out of bounds in any scene: every scene is opened and clicked through on a store
// whose every number is hostile, and each run ends cleanly (this suite also runs under ASan and
// UBSan, where an out-of-bounds read or an overflow ends the run).
#include <gtest/gtest.h>

#include <climits>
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

struct SceneRun {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<int, std::string>> clicks;  // frame, object
    int frames;
};

// The batch threads below call this at the same time. A function-local static is initialised once
// even then, and afterwards the table is only read, so no lock is needed.
const std::vector<SceneRun>& Runs() {
    static const std::vector<SceneRun> runs = {
        {"splash", {"--scene", "Splash"}, {{5, "Accept"}}, 60},
        {"main menu", {"--scene", "MainMenu"},
         {{10, "Claim"}, {20, "Canvas/DailyRewardPanel/Card/Back"}, {30, "Settings"}, {40, "Back"}, {50, "Play"}}, 90},
        {"garage", {"--scene", "VehicalSelection"},
         {{10, "Canvas/Schemes0/Blue"}, {20, "Buy"}, {30, "Canvas/Schemes1/Camouflage"}, {40, "Buy"},
          {50, "Canvas/Schemes2/Orange"}, {60, "Buy"}, {70, "Select"}},
         120},
        {"corn farm levels", {"--scene", "Level Selection"}, {{10, "Corn Farm"}, {20, "Level11"}, {30, "Level1"}}, 900},
        {"wheat farm levels", {"--scene", "Level Selection"}, {{10, "Wheat Farm"}, {20, "Level22"}, {30, "Level12"}}, 900},
        {"first level", {"--level", "0"}, {}, 120},
        {"last level", {"--level", "21", "--autopilot"}, {}, 240},
        {"practice farm", {"--scene", "Gameplay_city"}, {}, 60},
    };
    return runs;
}

// Stores the same value under each key as an 'int' row. A failed ASSERT here returns from Seed
// only, so the caller still goes on to launch the game, with the failure recorded.
void Seed(const fs::path& file, const std::set<std::string>& keys, long long value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps the 64-bit integer exactly as bound;
    // 99999999999 is not narrowed on the way in.
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
                     "('int','float','string')), value NOT NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, 'int', ?2);", -1, &st, nullptr);
    for (const auto& k : keys) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key text.
        sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, value);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        // A stepped statement must be reset before it can be bound again for the next key.
        sqlite3_reset(st);
    }
    // The statement goes first: sqlite3_close refuses a connection that still has an open
    // statement.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Harvests key names from one real first run, then gives every key the same bad number and plays
// all eight runs on it. Six values make six parallel batches and 48 launches, each with a
// directory of its own.
TEST(HostileSave, NoSavedValueIndexesOutOfBoundsInAnyScene) {
    // The process id keeps test processes running side by side out of each other's files; the
    // removal below clears what an earlier process with the same id left.
    const fs::path root = fs::temp_directory_path() / ("hm-hostile-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);

    // Every number the game itself saves on a first run, and the ones a first run leaves unset.
    auto first = test::RunProcess(test::GameBinary(),
                                  {"--headless", "--data-dir", (root / "first").string(), "--input-script",
                                   std::string(HM_SOURCE_DIR) + "/tests/screens/first_run.jsonl", "--max-frames",
                                   "1500", "--today", "2026-03-10"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::set<std::string> keys;
    for (auto& [k, v] : test::ReadStore(root / "first" / "prefs.db").ints) keys.insert(k);
    // A first run that saved almost nothing would make the rest of the test pass without testing
    // much, so it stops here.
    ASSERT_GT(keys.size(), 10u);
    // A key the first run already saved is simply merged, since keys is a set.
    for (const char* k : {"unlockedlevel", "dayno", "MyDailyReward", "money", "Mode", "qualityLevel", "textSize",
                          "SteeringMode", "controlUsed", "soundStatus", "musicStatus", "Sound", "checkLocking",
                          "windowWidth", "windowHeight", "windowFullscreen", "TermsShown", "userConsent"})
        keys.insert(k);

    // The last value does not fit in an int (INT_MAX is 2147483647), so it tests how the game
    // narrows a stored number, while INT_MAX and INT_MIN overflow on a careless + 1 or - 1.
    const long long values[] = {-5, -1, 999999, INT_MAX, INT_MIN, 99999999999LL};
    std::vector<std::future<std::vector<std::string>>> batches;
    for (long long value : values) {
        // value is copied because the loop moves on; root and keys are shared by reference and
        // only read. They outlive the threads, as batches is declared after them and a future from
        // std::async waits when destroyed.
        batches.push_back(std::async(std::launch::async, [&, value] {
            std::vector<std::string> faults;
            int n = 0;
            for (const SceneRun& run : Runs()) {
                // Value -5 and the third run give "-5-2".
                const fs::path dir = root / (std::to_string(value) + "-" + std::to_string(n++));
                fs::create_directories(dir);
                Seed(dir / "prefs.db", keys, value);
                const fs::path script = dir / "clicks.jsonl";
                {
                    // The inner block closes the stream, so the whole script is on disk before the
                    // game starts.
                    std::ofstream out(script);
                    for (auto& [frame, name] : run.clicks)
                        out << nlohmann::json{{"frame", frame}, {"click", name}}.dump() << '\n';
                }
                std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--max-frames",
                                                 std::to_string(run.frames), "--today", "2026-03-10", "--report", "-"};
                fs::create_directories(dir / "data");
                // Seed has closed the database by now, so the single file can be moved into the
                // data directory the game is given.
                fs::rename(dir / "prefs.db", dir / "data" / "prefs.db");
                if (!run.clicks.empty()) args.insert(args.end(), {"--input-script", script.string()});
                args.insert(args.end(), run.args.begin(), run.args.end());
                const auto r = test::RunProcess(test::GameBinary(), args);
                const std::string at = std::string(run.name) + " with every number " + std::to_string(value);
                // A failed exit skips the other checks; its directory stays until root is removed
                // at the end.
                if (r.exitCode != 0) {
                    faults.push_back(at + ": exit " + std::to_string(r.exitCode) + "\n" + r.err.substr(0, 3000));
                    continue;
                }
                // UBSan prints "runtime error" and by default lets the program carry on, so an
                // exit code of 0 alone does not prove a run without faults.
                if (r.err.find("runtime error") != std::string::npos)
                    faults.push_back(at + ": " + r.err.substr(r.err.find("runtime error"), 400));
                // Parsing starts at the first brace to pass over text printed before the report.
                // The false argument turns malformed JSON into a discarded value rather than an
                // exception.
                const auto report = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
                if (report.is_discarded() || !report["coins"].is_number_integer())
                    faults.push_back(at + ": no report with a coin count");
                if (!test::ReadStore(dir / "data" / "prefs.db").intact) faults.push_back(at + ": the store is damaged");
                fs::remove_all(dir);
            }
            return faults;
        }));
    }
    // get() waits for the batch, so failures are reported from the test's own thread and in the
    // order of values.
    for (auto& b : batches)
        for (const auto& f : b.get()) ADD_FAILURE() << f;
    fs::remove_all(root);
}

}  // namespace
}  // namespace hm

// Deterministic replays: a level played from a script is recorded with --record-input, and the
// recording played with the same --fixed-step ends in the same report, the same scene and the
// same saved values (and records itself again line for line).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "support/KillRun.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

// A file that is missing or cannot be opened gives an empty string, not an error, so two missing
// files would compare equal.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What one run leaves behind, read into memory once the game has exited, so that two runs can be
// compared field by field.
struct Played {
    nlohmann::json report;
    std::string dump, recording;
    test::StoreOnDisk store;
};

// Each case is played twice with the same arguments: first from the script, then from the
// recording the first run made. Only the input file and the output folder differ.
TEST(Replay, ARecordedLevelPlaysAgainToTheSameEnd) {
    const fs::path root = fs::temp_directory_path() / ("hm-replay-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The player starts the level, drives, steers, brakes, taps the screen and switches the camera.
    const fs::path script = root / "drive.jsonl";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the game opens it.
    std::ofstream(script) << R"({"frame": 3, "click": "PanelsCanvas/MissionPanel/Card/Ok"}
{"frame": 5, "key": "Return", "action": "down"}
{"frame": 6, "key": "Return", "action": "up"}
{"frame": 40, "key": "Return", "action": "down"}
{"frame": 41, "key": "Return", "action": "up"}
{"frame": 60, "axis": "Vertical", "value": 1.0, "frames": 700}
{"frame": 200, "key": "D", "action": "down"}
{"frame": 260, "key": "D", "action": "up"}
{"frame": 300, "tap": [640, 360]}
{"frame": 420, "button": "Brake", "action": "down"}
{"frame": 450, "button": "Brake", "action": "up"}
{"frame": 500, "axis": "Horizontal", "value": -0.4, "frames": 90}
{"frame": 600, "key": "C", "action": "down"}
{"frame": 601, "key": "C", "action": "up"}
)";
    // Keep this equal to the number of script lines above. An axis held for 700 frames still
    // counts as one line.
    const int scriptLines = 14;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* outcome;  // how the level stands at the end
    };
    // Both cases get the script, the autopilot one too. In the first, the last input is the axis
    // held from frame 60 for 700 frames, well inside the 1500.
    const Case cases[] = {
        {"a scripted drive", {"--level", "0", "--max-frames", "1500"}, "running"},
        {"a level the built-in driver completes", {"--level", "10", "--autopilot", "--until-level-end", "--max-frames", "20000"},
         "completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto play = [&](const std::string& tag, const fs::path& input) {
            // The case's index is its distance from the array's start, giving live0, replay0,
            // live1, replay1; this works only while c is a reference into the array. A folder per
            // run means no saves carry over.
            const fs::path dir = root / (tag + std::to_string(&c - cases));
            fs::create_directories(dir);
            std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--fixed-step",
                                             "0.016666667", "--input-script", input.string(), "--record-input",
                                             (dir / "rec.jsonl").string(), "--dump-scene", (dir / "dump.json").string(),
                                             "--today", "2026-03-10", "--report", "-"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            auto r = test::RunProcess(test::GameBinary(), args);
            // ASSERT_EQ cannot be used in a lambda that returns a value, so after a failed run the
            // code below still has to cope with missing output.
            EXPECT_EQ(r.exitCode, 0) << r.err;
            Played p;
            // Text before the first brace is skipped. With no brace, min() turns npos into the
            // output's length, so substr gives "" instead of throwing, and the parse yields a
            // discarded value, not an object.
            p.report = nlohmann::json::parse(r.out.substr(std::min(r.out.find('{'), r.out.size())), nullptr, false);
            // Measured times differ from run to run; everything else must not.
            if (p.report.is_object())
                for (const char* k : {"cpu_ms_p99", "frame_ms_p50", "frame_ms_p99", "frame_ms_mean", "work_ms_p50", "work_ms_p99",
                                      "process_cpu_ms_p50", "process_cpu_ms_p99", "startup_ms", "wall_seconds"})
                    p.report.erase(k);
            p.dump = Slurp(dir / "dump.json");
            p.recording = Slurp(dir / "rec.jsonl");
            p.store = test::ReadStore(dir / "data" / "prefs.db");
            return std::make_pair(p, dir / "rec.jsonl");
        };
        const auto [live, recording] = play("live", script);
        // Stops here if the report did not parse, before it is indexed by key.
        ASSERT_TRUE(live.report.is_object());
        EXPECT_EQ(live.report["outcome"], c.outcome);
        EXPECT_EQ(std::count(live.recording.begin(), live.recording.end(), '\n'), scriptLines)
            << "every action of the run is in the recording:\n" << live.recording;
        const auto [again, recordingAgain] = play("replay", recording);
        EXPECT_EQ(again.report, live.report);
        // Without this, two absent dumps would pass the next check as equal.
        EXPECT_FALSE(live.dump.empty());
        // A plain comparison keeps both full dumps out of the failure message.
        EXPECT_TRUE(again.dump == live.dump) << "the scene ends in the same state";
        EXPECT_EQ(again.store.ints, live.store.ints) << "the same values are saved";
        EXPECT_EQ(again.recording, live.recording);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace hm

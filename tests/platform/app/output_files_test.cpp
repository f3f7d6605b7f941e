// Outputs of a run (the report, the scene dump, a recording, a screenshot) that cannot be written
// whole: on a full disk (a small tmpfs filled up), to a file of /proc, to a full stdout. Each
// gives one line naming the option and a non-zero exit; the target keeps what it held and no
// part-written file is left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

int LinesWith(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class OutputFiles : public ::testing::Test {
protected:
    fs::path root, full;
    bool mounted = false;
    void SetUp() override {
        root = fs::temp_directory_path() / ("hm-outputs-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        full = root / "full";
        fs::create_directories(full);
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
        if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
        // An old output in place, then the rest of the space taken.
        std::ofstream(full / "old-report.json") << "{\"old\": true}\n";
        std::ofstream fill(full / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    void TearDown() override {
        if (mounted) ::umount2(full.c_str(), MNT_DETACH);
        fs::remove_all(root);
    }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(full)) {
            const std::string n = e.path().filename().string();
            if (n != "filler" && n != "old-report.json") out.push_back(n);
        }
        return out;
    }
};

TEST_F(OutputFiles, AnOutputThatCannotBeWrittenWholeFailsTheRunInOneLine) {
    const fs::path script = root / "script.jsonl";
    {
        std::ofstream s(script);
        for (int f = 1; f <= 60; ++f) s << "{\"frame\": " << f << ", \"key\": \"C\", \"action\": \"" << (f % 2 ? "down" : "up") << "\"}\n";
    }
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* option;
        int exit = 1;  // 2: refused before the run starts
        const char* why = "cannot be written";
        bool window = false;
    };
    const std::vector<Case> cases = {
        {"a report on a full disk", {"--report", (full / "report.json").string()}, "--report"},
        {"a report over an old one on a full disk", {"--report", (full / "old-report.json").string()}, "--report"},
        {"a scene dump on a full disk", {"--dump-scene", (full / "dump.json").string()}, "--dump-scene"},
        {"a recording on a full disk",
         {"--input-script", script.string(), "--record-input", (full / "recorded.jsonl").string()}, "--record-input"},
        {"a report to a file of /proc", {"--report", "/proc/self/status"}, "--report", 2, "cannot create a file in"},
        {"a screenshot on a full disk", {"--screenshot", (full / "shot.png").string()}, "--screenshot", 1,
         "cannot be written", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Past the script's last frame; a window's frames are slow to draw, and three do.
        std::vector<std::string> args = {"--data-dir", (root / "data").string(), "--max-frames", c.window ? "3" : "65",
                                         "--fixed-step", "0.016666667"};
        if (!c.window) args.push_back("--headless");
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = test::RunProcess(test::GameBinary(), args, c.window ? std::vector<std::string>{"SDL_VIDEODRIVER=offscreen"}
                                                                            : std::vector<std::string>{});
        if (c.window && r.err.find("cannot open a window") != std::string::npos) {
            std::printf("no window here: %s not checked\n", c.name);
            continue;
        }
        EXPECT_EQ(r.exitCode, c.exit) << r.err;
        EXPECT_EQ(LinesWith(r.err, std::string("harrowmere: ") + c.option + ": "), 1) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_TRUE(leftovers().empty()) << "left behind: " << (leftovers().empty() ? "" : leftovers()[0]);
        EXPECT_EQ(Read(full / "old-report.json"), "{\"old\": true}\n") << "the old output stays as it was";
    }
    // A full stdout for --report -.
    const auto r = test::RunProcess("/bin/sh", {"-c", "exec \"$0\" --headless --data-dir \"$1\" --max-frames 3 --report - > /dev/full",
                                                test::GameBinary(), (root / "data").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(LinesWith(r.err, "harrowmere: --report: "), 1) << r.err;
}

// With room on the disk the same outputs are written whole.
TEST_F(OutputFiles, WithRoomEveryOutputIsWrittenWhole) {
    fs::remove(full / "filler");
    const auto r = test::RunProcess(test::GameBinary(), {"--headless", "--data-dir", (root / "data").string(), "--max-frames",
                                                         "3", "--report", (full / "old-report.json").string(), "--dump-scene",
                                                         (full / "dump.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(Read(full / "old-report.json").find("\"frames\": 3"), std::string::npos);
    EXPECT_NE(Read(full / "dump.json").find("\"objects\""), std::string::npos);
    EXPECT_EQ(leftovers().size(), 1u) << "the dump, and nothing else";
}

}  // namespace
}  // namespace hm

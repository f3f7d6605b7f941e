// The data dir and the files the game makes in it, whatever the umask: folders for the owner
// only, the log and analytics readable by the owner only; the last run's log kept beside the
// new one; a link at the log's name never followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class DataDir : public ::testing::Test {
protected:
    fs::path root;
    mode_t oldMask = 0;
    void SetUp() override {
        root = fs::temp_directory_path() / ("hm-datadir-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        oldMask = ::umask(0);  // the children inherit it: the loosest a player could have
    }
    void TearDown() override {
        ::umask(oldMask);
        fs::remove_all(root);
    }
    // A level's start, which also sends an analytics event.
    test::ProcessResult Run(const fs::path& dir) {
        return test::RunProcess(test::GameBinary(),
                                {"--headless", "--data-dir", dir.string(), "--level", "0", "--max-frames", "3"});
    }
};

TEST_F(DataDir, FoldersAndFilesAreTheOwnersOnlyWhateverTheUmask) {
    const fs::path dir = root / "new" / "harrowmere";
    ASSERT_EQ(Run(dir).exitCode, 0);
    EXPECT_EQ(ModeOf(root / "new"), 0700u) << "every folder the game made";
    EXPECT_EQ(ModeOf(dir), 0700u);
    EXPECT_EQ(ModeOf(dir / "harrowmere.log"), 0600u);
    EXPECT_EQ(ModeOf(dir / "analytics.jsonl"), 0600u);
    EXPECT_EQ(ModeOf(root), 0777u & ~oldMask & 0777u) << "a folder that was there is left as it was";
}

TEST_F(DataDir, TheLastRunsLogIsKept) {
    const fs::path dir = root / "data";
    ASSERT_EQ(Run(dir).exitCode, 0);
    const std::string first = Read(dir / "harrowmere.log");
    ASSERT_NE(first.find("starting"), std::string::npos);
    ASSERT_EQ(Run(dir).exitCode, 0);
    EXPECT_EQ(Read(dir / "harrowmere.log.1"), first);
    const std::string second = Read(dir / "harrowmere.log");
    EXPECT_NE(second.find("starting"), std::string::npos);
    ASSERT_EQ(Run(dir).exitCode, 0);
    EXPECT_EQ(Read(dir / "harrowmere.log.1"), second) << "one generation is kept";
    EXPECT_EQ(ModeOf(dir / "harrowmere.log"), 0600u);
}

TEST_F(DataDir, ALinkAtTheLogsNameIsNeverFollowed) {
    const fs::path dir = root / "data";
    fs::create_directories(dir);
    std::ofstream(root / "victim") << "not the game's\n";
    fs::create_symlink(root / "victim", dir / "harrowmere.log");
    const auto r = Run(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Read(root / "victim"), "not the game's\n");
    EXPECT_TRUE(fs::is_symlink(dir / "harrowmere.log")) << "left as it was";
    EXPECT_NE(r.err.find("not logging to " + (dir / "harrowmere.log").string() + " (is a link, not a regular file)"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace hm

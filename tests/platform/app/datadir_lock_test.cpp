// One game per data dir: a second copy says so and exits 2; a killed copy leaves no stale lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

TEST(DataDirLock, ASecondCopyIsRefusedAndAKilledOneLeavesNoLock) {
    const fs::path dir = fs::temp_directory_path() / ("hm-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bin = test::GameBinary();
    // The first copy runs until it is killed.
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        execl(bin.c_str(), bin.c_str(), "--headless", "--data-dir", dir.c_str(), "--fixed-step", "0.05",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // It holds the lock once its log exists.
    for (int i = 0; i < 200 && !fs::exists(dir / "harrowmere.log"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    auto second = test::RunProcess(bin, {"--headless", "--data-dir", dir.string(), "--max-frames", "2"});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("another copy of the game is already running on the data dir"), std::string::npos)
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << "one line: " << second.err;

    kill(first, SIGKILL);
    int status = 0;
    waitpid(first, &status, 0);
    auto third = test::RunProcess(bin, {"--headless", "--data-dir", dir.string(), "--max-frames", "2"});
    EXPECT_EQ(third.exitCode, 0) << third.err;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hm

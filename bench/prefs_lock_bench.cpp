// A frame's saving while another process holds the save file's lock: each frame pays coins
// (one write) and runs the frame's retry, as the game does; the time per frame is measured
// with the lock free and with it held by a child process, against the goal that a lock never
// stalls a frame for more than a few milliseconds.
// Usage: prefs_lock_bench [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

constexpr double kGoalMs = 10.0;

// The child takes the write lock, says so, and keeps it until the pipe closes.
pid_t HoldLock(const std::filesystem::path& file, int& release) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(hold[1]);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        const bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        const char c = ok ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        char x;
        (void)!read(hold[0], &x, 1);
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char c = 0;
    const bool held = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    release = hold[1];
    return held ? pid : -1;
}

std::vector<double> Frames(int frames, int& coins) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        hm::PlayerPrefs::SetInt("money", ++coins);
        hm::PlayerPrefs::Retry();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        usleep(16000);  // the rest of a 60 Hz frame, so the retry's back-off runs on the clock
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

double At(const std::vector<double>& v, double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))]; }

}  // namespace

int main(int argc, char** argv) {
    using namespace hm;
    const int frames = bench::ArgInt(argc, argv, "--frames", 300);
    char tmpl[] = "/tmp/hm-bench-prefs-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return 1;
    const std::filesystem::path file = std::filesystem::path(dir) / "prefs.db";
    PlayerPrefs::Open(file);
    int coins = 0;
    std::printf("a frame's save (one write and the retry), %d frames at 60 Hz\n", frames);
    std::printf("  %-12s %9s %9s %9s %9s\n", "lock", "p50_ms", "p99_ms", "max_ms", "goal_ms");
    bool met = true;
    for (bool locked : {false, true}) {
        int release = -1;
        pid_t child = -1;
        if (locked && (child = HoldLock(file, release)) < 0) {
            std::printf("  cannot take the lock in a child process\n");
            return 1;
        }
        const auto ms = Frames(frames, coins);
        if (child > 0) {
            close(release);
            waitpid(child, nullptr, 0);
        }
        met = met && ms.back() <= kGoalMs;
        std::printf("  %-12s %9.3f %9.3f %9.3f %9.1f%s\n", locked ? "held" : "free", At(ms, 0.5), At(ms, 0.99), ms.back(),
                    kGoalMs, ms.back() <= kGoalMs ? "" : "  (missed)");
    }
    const bool saved = PlayerPrefs::Flush();
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    std::printf("  the held frames' coins reached the file once the lock was free: %s\n", saved ? "yes" : "no");
    return met && saved ? 0 : 1;
}

/*
 * Starts the game in a child process that a timer or the preloaded write counter can kill, then
 * reads back what survived on disk. Settings reach the counter through environment variables, and
 * its total returns through the count file. The store is to be read only after the run has been
 * reaped, when the child no longer writes to it.
 */
#include "support/KillRun.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Process.h"

namespace hm::test {

KilledRun RunKillable(const std::vector<std::string>& args, double killAfterMs, long killAtWrite,
                      const std::filesystem::path& countFile, bool everyStep) {
    KilledRun r;
    const std::string bin = GameBinary();
    // These pointers borrow from bin and args, which must stay unchanged until execv; the closing
    // null ends the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(bin.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("LD_PRELOAD", HM_KILL_AT_WRITE_LIB, 1);
        // Under ASan the preloaded library comes before the sanitizer's runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        if (killAtWrite > 0) setenv("HM_KILL_AT_WRITE", std::to_string(killAtWrite).c_str(), 1);
        if (!countFile.empty()) setenv("HM_WRITE_COUNT_FILE", countFile.c_str(), 1);
        if (everyStep) setenv("HM_KILL_STEPS", "all", 1);
        execv(bin.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the exit handlers inherited from the test
        // process.
        _exit(127);
    }
    auto elapsed = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    // WNOHANG keeps the wait from blocking, so the deadline is checked about every 200
    // microseconds.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (!r.killed && killAfterMs > 0 && elapsed() >= killAfterMs) {
            kill(pid, SIGKILL);
            r.killed = true;
        }
        usleep(200);
    }
    // Catches the counter's own SIGKILL too: with killAtWrite 3 and killAfterMs 0, the third log
    // write ends the child and only the status shows it.
    r.killed = r.killed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    r.elapsedMs = elapsed();
    return r;
}

long ReadWriteCount(const std::filesystem::path& countFile) {
    long n = 0;
    std::ifstream in(countFile);
    in >> n;
    return n;
}

StoreOnDisk ReadStore(const std::filesystem::path& file) {
    StoreOnDisk s;
    sqlite3* db = nullptr;
    // Read-write lets SQLite recover a leftover log; without the create flag a missing file fails
    // here and yields intact false and no rows.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return s;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr);
    // The row test comes first, since column text is valid only on a row.
    s.intact = sqlite3_step(st) == SQLITE_ROW &&
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE type = 'int';", -1, &st, nullptr);
    // If the table is missing, prepare leaves a null statement, the first step returns no row and
    // ints stays empty.
    while (sqlite3_step(st) == SQLITE_ROW)
        s.ints[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return s;
}

}  // namespace hm::test

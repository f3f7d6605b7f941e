// Things that are not regular files at the names the game uses in its data dir (a FIFO, a
// folder, a socket, a device, a link to /dev/zero at the save, its -wal and -shm, the log and
// the analytics file): the game never opens them, says so in one line, carries on with the
// notice it shows for an unusable save, and leaves them as they were. SIGTERM and SIGINT end it
// at once wherever it is, also while it waits on a save another program keeps locked.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

enum class Kind { Fifo, Folder, Socket, Device, DevZeroLink };

const char* NameOf(Kind k) {
    switch (k) {
        case Kind::Fifo: return "a FIFO";
        case Kind::Folder: return "a folder";
        case Kind::Socket: return "a socket";
        case Kind::Device: return "a device";
        case Kind::DevZeroLink: return "a link to /dev/zero";
    }
    return "";
}

// Puts `kind` at `p`; false when this machine does not let the test make it.
bool Make(Kind kind, const fs::path& p) {
    switch (kind) {
        case Kind::Fifo: return ::mkfifo(p.c_str(), 0600) == 0;
        case Kind::Folder: return fs::create_directory(p);
        case Kind::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            if (p.string().size() >= sizeof a.sun_path) return false;
            std::strcpy(a.sun_path, p.c_str());
            const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            return ok;
        }
        case Kind::Device: return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;  // /dev/zero's numbers
        case Kind::DevZeroLink: fs::create_symlink("/dev/zero", p); return true;
    }
    return false;
}

// The kind of what is at `p` now, without following a link.
fs::file_type TypeAt(const fs::path& p) { return fs::symlink_status(p).type(); }

struct Seen {
    int exitCode = -1;
    std::string err, notice;
};

// A short run on `dir` (killed after 20 s, which only a hang takes), with its report and dump.
Seen Play(const fs::path& dir, const fs::path& out) {
    Seen s;
    const auto r = test::RunProcess(test::GameBinary(),
                                    {"--headless", "--data-dir", dir.string(), "--level", "0", "--max-frames", "5",
                                     "--report", (out / "report.json").string(), "--dump-scene", (out / "dump.json").string()},
                                    {}, 20000, SIGKILL);
    s.exitCode = r.exitCode;
    s.err = r.err;
    std::ifstream in(out / "dump.json");
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_discarded())
        for (auto& o : dump["objects"])
            if (o["name"] == "SaveNoticeText" && o["active"] == true)
                for (auto& comp : o["components"])
                    if (comp.contains("text")) s.notice = comp["text"];
    return s;
}

int LinesNaming(const std::string& text, const std::string& name) {
    int n = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (text.substr(start, end - start).find(name) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

class SpecialFiles : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / ("hm-special-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(SpecialFiles, NothingButARegularFileIsOpenedAtTheGamesNames) {
    struct Name {
        const char* file;
        bool save;  // one of the save's names: the player is told progress is not saved
    };
    const Name names[] = {{"prefs.db", true},         {"prefs.db-wal", true},   {"prefs.db-shm", true},
                          {"harrowmere.log", false},  {"analytics.jsonl", false}};
    const Kind kinds[] = {Kind::Fifo, Kind::Folder, Kind::Socket, Kind::Device, Kind::DevZeroLink};
    int made = 0;
    for (const Name& n : names) {
        for (Kind k : kinds) {
            const std::string what = std::string(NameOf(k)) + " at " + n.file;
            SCOPED_TRACE(what);
            const fs::path dir = root / "data", out = root / "out";
            fs::remove_all(dir);
            fs::remove_all(out);
            fs::create_directories(dir);
            fs::create_directories(out);
            if (!Make(k, dir / n.file)) {
                std::printf("not made here: %s\n", what.c_str());
                continue;
            }
            ++made;
            const fs::file_type before = TypeAt(dir / n.file);
            const auto start = std::chrono::steady_clock::now();
            const Seen s = Play(dir, out);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(s.exitCode, 0) << "the game carries on (" << ms << " ms)\n" << s.err;
            EXPECT_EQ(LinesNaming(s.err, n.file), 1) << "one line names it:\n" << s.err;
            EXPECT_NE(s.err.find("not a regular file"), std::string::npos) << s.err;
            EXPECT_EQ(s.notice, n.save ? "Progress is not being saved: the save file is not a regular file." : "");
            EXPECT_EQ(TypeAt(dir / n.file), before) << "left as it was";
            if (k == Kind::Folder) {
                EXPECT_TRUE(fs::is_empty(dir / n.file)) << "nothing is written into it";
            }
        }
    }
    EXPECT_GE(made, 20) << "most kinds can be made on any machine";
}

// Another program holds the save's lock as the game starts; a stop asked for at any moment of
// the start, the wait or the play ends the game well before the lock waits would end, with its
// report written.
TEST_F(SpecialFiles, ASignalEndsTheGameAtOnceWhereverItIs) {
    const fs::path dir = root / "data";
    fs::create_directories(dir);
    // A save in WAL mode, as the game leaves it.
    ASSERT_EQ(test::RunProcess(test::GameBinary(), {"--headless", "--data-dir", dir.string(), "--max-frames", "2"}).exitCode, 0);
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        sqlite3* db = nullptr;
        sqlite3_open((dir / "prefs.db").c_str(), &db);
        const bool ok = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT OR REPLACE INTO prefs "
                                         "VALUES ('held', 'int', 1); COMMIT;",
                                     nullptr, nullptr, nullptr) == SQLITE_OK;
        const char c = ok ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        pollfd p{release[0], POLLIN, 0};
        ::poll(&p, 1, 120000);
        sqlite3_close(db);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // A stop at any moment: the game ends promptly, the clean way with its report once its
    // handlers are in place (before that, the default way, with nothing open to lose).
    constexpr double kAnswerMs = 2000;
    struct Case {
        int signal;
        int afterMs;
    };
    const Case cases[] = {{SIGTERM, 1}, {SIGINT, 30}, {SIGTERM, 200}, {SIGINT, 800}, {SIGTERM, 2000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.signal == SIGTERM ? "SIGTERM" : "SIGINT") + " after " + std::to_string(k.afterMs) + " ms");
        const fs::path report = root / "report.json";
        fs::remove(report);
        const auto start = std::chrono::steady_clock::now();
        const auto r = test::RunProcess(test::GameBinary(),
                                        {"--headless", "--data-dir", dir.string(), "--level", "0", "--report",
                                         report.string()},
                                        {}, k.afterMs, k.signal);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (r.exitCode == 0)
            EXPECT_TRUE(fs::exists(report));
        else
            EXPECT_EQ(r.exitCode, 128 + k.signal) << r.err;
        EXPECT_LT(ms - k.afterMs, kAnswerMs) << "answered " << ms - k.afterMs << " ms after the signal";
    }
    // A stop while the game waits on the lock (its log says it has begun a wait of 2.5 s): the
    // wait ends at once.
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM in the wait" : "SIGINT in the wait");
        const fs::path report = root / "report.json", log = dir / "harrowmere.log";
        fs::remove(report);
        fs::remove(log);
        const pid_t game = ::fork();
        if (game == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(test::GameBinary().c_str(), test::GameBinary().c_str(), "--headless", "--data-dir", dir.c_str(),
                    "--level", "0", "--report", report.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto begin = std::chrono::steady_clock::now();
        bool waiting = false;
        while (!waiting && std::chrono::steady_clock::now() - begin < std::chrono::seconds(20)) {
            std::ifstream in(log);
            waiting = std::string((std::istreambuf_iterator<char>(in)), {}).find("waiting up to") != std::string::npos;
            if (!waiting) ::usleep(2000);
        }
        ASSERT_TRUE(waiting) << "the game never reached the wait";
        const auto signalled = std::chrono::steady_clock::now();
        ::kill(game, sig);
        int status = 0;
        ::waitpid(game, &status, 0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled).count();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a clean stop";
        EXPECT_TRUE(fs::exists(report));
        // What is left of the wait alone is about 2.5 s.
        EXPECT_LT(ms, kAnswerMs) << "answered " << ms << " ms after the signal";
    }
    const char x = 'x';
    (void)!::write(release[1], &x, 1);
    ::waitpid(holder, nullptr, 0);
}

}  // namespace
}  // namespace hm

#pragma once
// Runs the game binary as a player's machine would and reads its report: the figures the
// performance goals are judged by come from the game's own report, plus what is seen from
// outside the child: the peak RSS the kernel counted for it and the wall time from its start
// to its exit.
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hm::bench {

struct GameRun {
    bool ok = false;
    nlohmann::json report;
    double peakRssMb = 0.0;
    double outsideSeconds = 0.0;  // from before the fork to the child's exit
    std::string error;
};

struct RunOptions {
    // Called with the fresh data dir before the game starts (saved settings to start from).
    std::function<void(const std::string& dataDir)> prepare;
    // Cores the child may run on ("0-3"); empty: any.
    std::string cpus;
};

// "0-3,6" as a CPU set for sched_setaffinity; false when it does not read.
inline bool ParseCpus(const std::string& list, cpu_set_t& set) {
    CPU_ZERO(&set);
    size_t i = 0;
    bool any = false;
    while (i < list.size()) {
        char* end = nullptr;
        const long a = std::strtol(list.c_str() + i, &end, 10);
        if (end == list.c_str() + i || a < 0 || a >= CPU_SETSIZE) return false;
        long b = a;
        i = static_cast<size_t>(end - list.c_str());
        if (i < list.size() && list[i] == '-') {
            b = std::strtol(list.c_str() + i + 1, &end, 10);
            if (b < a || b >= CPU_SETSIZE) return false;
            i = static_cast<size_t>(end - list.c_str());
        }
        for (long c = a; c <= b; ++c) CPU_SET(static_cast<int>(c), &set);
        any = true;
        if (i < list.size() && list[i] != ',') return false;
        if (i < list.size()) ++i;
    }
    return any;
}

// The game binary next to this benchmark (the same build tree).
inline std::string GameBinary(const char* argv0) {
    std::filesystem::path self = std::filesystem::weakly_canonical(std::filesystem::path(argv0));
    return (self.parent_path() / "harrowmere").string();
}

// Runs the game with `args` (a fresh data dir is added) and `env` ("NAME=value" entries added
// to this process's environment); the report goes to stdout.
inline GameRun RunGame(const std::string& binary, std::vector<std::string> args, const std::vector<std::string>& env = {},
                       const RunOptions& options = {}) {
    GameRun r;
    char dirTemplate[] = "/tmp/hm-bench-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir) {
        r.error = "no temp dir";
        return r;
    }
    if (options.prepare) options.prepare(dir);
    cpu_set_t cpus;
    if (!options.cpus.empty() && !ParseCpus(options.cpus, cpus)) {
        r.error = "bad CPU list " + options.cpus;
        return r;
    }
    args.insert(args.end(), {"--data-dir", dir, "--report", "-"});
    int out[2];
    if (pipe(out) != 0) return r;
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!options.cpus.empty()) sched_setaffinity(0, sizeof cpus, &cpus);
        dup2(out[1], 1);
        close(out[0]);
        if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), 2);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.outsideSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::filesystem::remove_all(dir);
    r.peakRssMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = "exit status " + std::to_string(status);
        return r;
    }
    const auto brace = text.rfind("\n{");
    try {
        r.report = nlohmann::json::parse(brace == std::string::npos ? text : text.substr(brace + 1));
        r.ok = true;
    } catch (const std::exception& e) {
        r.error = std::string("unreadable report: ") + e.what();
    }
    return r;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The window runs: SDL's offscreen driver (EGL, Mesa) unless a display is set.
inline std::vector<std::string> WindowEnv() {
    if (std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER")) return {};
    return {"SDL_VIDEODRIVER=offscreen"};
}

inline int ArgInt(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}

inline bool HasFlag(int argc, char** argv, const std::string& name) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == name) return true;
    return false;
}

}  // namespace hm::bench

/*
 * Carries one run of the game from parsed options to an exit code. RunApp prepares and locks the
 * data dir, opens the log and the preference store, installs the engine's modules, loads the start
 * scene and hands control to the engine's loop. A signal handler sets a flag that the loop's stop
 * condition polls, so an interrupted run still goes on to write its outputs. The scene dump,
 * report and screenshot are taken while scene, store and window still exist, and teardown follows.
 * Setup failures return 2, a failed output 1.
 */
#include "platform/app/App.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app/DataDirLock.h"
#include "platform/base/FileOpen.h"
#include "platform/base/FileWrite.h"
#include "platform/base/Texture.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/engine/Screen.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
// Set by onSignal and read by the stop condition in RunApp. It is not cleared, so a signal that
// comes before the loop starts still counts.
std::atomic<bool> gStopSignal{false};

// Only what is safe in a signal handler: the frame loop sees the flag, and a wait for another
// program's lock on the save gives up.
void onSignal(int) {
    gStopSignal = true;
    PlayerPrefs::InterruptLockWaits();
}

// The log file, on a descriptor opened with the checks a data-dir file needs (spdlog's own file
// sink opens by name and follows links). Buffered; flushed at warnings and at exit.
class LogFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Takes over `fd`: fdopen leaves the descriptor open when it fails, so it is closed here; on
    // success fclose closes it with the stream.
    explicit LogFileSink(int fd) : file_(::fdopen(fd, "w")) {
        if (!file_) ::close(fd);
    }
    ~LogFileSink() override {
        if (file_) std::fclose(file_);
    }
    // Must be checked before the sink is handed to a logger, since sink_it_ and flush_ use file_
    // without a null test.
    bool ok() const { return file_ != nullptr; }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        std::fwrite(line.data(), 1, line.size(), file_);
    }
    void flush_() override { std::fflush(file_); }

private:
    std::FILE* file_;
};

// Makes the missing folders of `dir`, each readable by its owner only whatever the umask.
bool makePrivateDirs(const std::filesystem::path& dir, std::string* why) {
    // Walks down from the root, one component at a time. With /home/a present, /home/a/x/y creates
    // /home/a/x and then /home/a/x/y, while folders that were already there keep their mode.
    std::filesystem::path at;
    for (const auto& part : std::filesystem::absolute(dir)) {
        at /= part;
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *why = at.string() + " is not a directory";
                return false;
            }
            continue;
        }
        // Another process may create the folder between the stat and this call, so EEXIST does not
        // count as a failure.
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
            *why = std::strerror(errno);
            return false;
        }
        ::chmod(at.c_str(), 0700);
    }
    return true;
}

// Writes the store could not make (full disk, a lock held elsewhere) are retried between frames.
class PrefsRetryModule : public EngineModule {
public:
    const char* name() const override { return "prefs"; }
    void EndFrame() override { PlayerPrefs::Retry(); }
};

// An output of the run, whole or not at all; a failure is one line on stderr.
bool writeOutput(const char* option, const std::string& where, const std::string& text) {
    std::string why;
    if (where == "-") {
        std::cout << text << std::flush;
        if (std::cout) return true;
        why = "cannot be written";
    } else if (WriteFileWhole(where, text, &why)) {
        return true;
    }
    // The stderr sink starts at info, so this debug line goes to the log file and the user sees
    // the failure once, from the line below.
    spdlog::debug("{}: {} {}", option, where == "-" ? "stdout" : where, why);
    std::cerr << "harrowmere: " << option << ": " << (where == "-" ? std::string("the output") : where) << " " << why << '\n';
    return false;
}
}  // namespace

void SetupLogging(const std::filesystem::path& dataDir) {
    std::vector<spdlog::sink_ptr> sinks;
    auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    err->set_level(spdlog::level::info);
    sinks.push_back(err);
    if (!dataDir.empty()) {
        const auto log = dataDir / "harrowmere.log", previous = dataDir / "harrowmere.log.1";
        std::string why = NotRegularReason(log);
        // The last run's log is kept (one generation); anything but a regular file at either
        // name is left alone.
        if (why.empty() && ::access(log.c_str(), F_OK) == 0 && NotRegularReason(previous).empty())
            ::rename(log.c_str(), previous.c_str());
        // A reason found above skips the open, and the -1 leads to the message below; the run then
        // goes on with stderr alone. O_TRUNC empties a log that could not be renamed away.
        const int fd = why.empty() ? OpenRegularForWriting(log, O_TRUNC, 0600, &why) : -1;
        auto file = fd >= 0 ? std::make_shared<LogFileSink>(fd) : nullptr;
        if (file && file->ok()) {
            file->set_level(spdlog::level::debug);
            sinks.push_back(file);
        } else {
            std::cerr << "harrowmere: not logging to " << log.string() << " ("
                      << (why.empty() ? std::string("cannot be written") : why) << ")\n";
        }
    }
    auto logger = std::make_shared<spdlog::logger>("harrowmere", sinks.begin(), sinks.end());
    // The logger filters before its sinks do; at spdlog's default of info, debug lines would never
    // reach the file sink.
    logger->set_level(spdlog::level::debug);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

nlohmann::json BuildReport(const AppHooks& hooks) {
    const Engine& e = Engine::instance();
    Scene* s = SceneManager::GetActiveScene();
    nlohmann::json j;
    j["scene"] = s ? nlohmann::json(s->name()) : nlohmann::json(nullptr);
    // A placeholder, like outcome and objectives_met below: hooks.fillReport runs last and can
    // overwrite them, and a run without that hook still has the keys.
    j["level"] = nullptr;
    j["outcome"] = "running";
    j["coins"] = PlayerPrefs::GetInt("money", 0);
    j["unlockedlevel"] = PlayerPrefs::GetInt("unlockedlevel", 0);
    j["frames"] = e.framesRun();
    j["game_seconds"] = e.gameSeconds();
    j["wall_seconds"] = e.wallSeconds();
    j["time_scale"] = Time::timeScale();
    j["objectives_met"] = 0;
    const FrameStats& fs = e.frameStats();
    // Frame intervals, present to present (what the player sees), beside the frames' own work.
    j["frame_ms_p50"] = fs.intervalPercentile(50);
    j["frame_ms_p99"] = fs.intervalPercentile(99);
    j["frame_ms_mean"] = fs.intervalMean();
    j["work_ms_p50"] = fs.workPercentile(50);
    j["work_ms_p99"] = fs.workPercentile(99);
    j["cpu_ms_p99"] = fs.cpuPercentile(99);
    j["process_cpu_ms_p50"] = fs.processCpuPercentile(50);
    j["process_cpu_ms_p99"] = fs.processCpuPercentile(99);
    j["draw_calls_max"] = fs.drawCallsMax();
    j["triangles_max"] = fs.trianglesMax();
    // What the renderer drew with at the end: the quality level and the 3D view's scale.
    j["quality"] = QualitySettings::current().name;
    // The key is left out when there is no window, and the width test prevents a division by zero.
    // A view 960 wide on a screen 1920 wide gives 0.5; the cast keeps the division from
    // truncating.
    if (auto* r = RenderBackend::Current(); r && r->hasWindow() && Screen::width() > 0)
        j["view_scale"] = static_cast<double>(r->lastFrameStats().viewWidth) / Screen::width();
    j["startup_ms"] = fs.frames() ? nlohmann::json(fs.startupMs()) : nlohmann::json(nullptr);
    if (hooks.fillReport) hooks.fillReport(j);
    return j;
}

int RunApp(const CommandLine& o, const AppHooks& hooks) {
    // First of all, so that a stop asked for during a slow start still ends with the report.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    if (std::string why; !makePrivateDirs(dataDir, &why)) {
        std::cerr << "harrowmere: cannot create the data dir " << dataDir.string() << ": " << why << '\n';
        return 2;
    }
    // Static, so the lock lasts until the process exits; a plain local would release it in its
    // destructor when RunApp returns.
    static DataDirLock dirLock;
    std::string lockWhy;
    // The lock is taken before logging starts, because a second copy would otherwise rename the
    // log the first is writing. A lock held by another copy ends the run; when locking itself
    // fails, the player is warned and the game starts.
    switch (dirLock.Acquire(dataDir, &lockWhy)) {
    case DataDirLock::Result::Held: break;
    case DataDirLock::Result::TakenByOther:
        std::cerr << "harrowmere: another copy of the game is already running on the data dir " << dataDir.string()
                  << '\n';
        return 2;
    case DataDirLock::Result::Unavailable:
        std::cerr << "harrowmere: cannot lock the data dir " << dataDir.string() << " (" << lockWhy
                  << "); make sure no other copy uses it\n";
        break;
    }
    SetDataDir(dataDir);
    SetupLogging(dataDir);
    spdlog::info("harrowmere {} starting (data dir {})", HM_VERSION, dataDir.string());
    // Opened before InstallBackends, where the window's saved size and fullscreen state are read
    // from this store.
    PlayerPrefs::Open(dataDir / "prefs.db");

    EngineConfig cfg;
    cfg.headless = o.headless;
    // An explicit step wins: 0.02 stays 0.02 with or without a window. Without one, headless uses
    // 1/60 of a second and a window run passes 0, meaning measured time.
    cfg.fixedStep = o.fixedStep > 0.0 ? o.fixedStep : (o.headless ? 1.0 / 60.0 : 0.0);
    cfg.maxFrames = o.maxFrames;
    Engine& engine = Engine::instance();
    engine.Configure(cfg);
    InstallBackends(o);
    engine.AddModule(std::make_shared<PrefsRetryModule>());
    if (hooks.beforeStart) hooks.beforeStart(o);

    engine.SetStopCondition([&] {
        if (gStopSignal) {
            spdlog::info("stopping on a signal");
            return true;
        }
        return o.untilLevelEnd && hooks.levelEnded && hooks.levelEnded();
    });

    const std::string start = o.scene.empty() ? SceneManager::nameOfBuildIndex(0) : o.scene;
    if (!SceneManager::LoadImmediately(start)) {
        std::cerr << "harrowmere: cannot load the scene \"" << start << "\"\n";
        return 2;
    }
    engine.Run();

    int code = 0;
    if (!o.dumpScene.empty()) {
        if (Scene* s = SceneManager::GetActiveScene())
            if (!writeOutput("--dump-scene", o.dumpScene.string(), DumpScene(*s).dump(2) + "\n")) code = 1;
    }
    if (!o.report.empty()) {
        const auto report = BuildReport(hooks);
        if (!writeOutput("--report", o.report, o.report == "-" ? report.dump() + "\n" : report.dump(2) + "\n")) code = 1;
    }
    if (!o.screenshot.empty()) {
        auto* window = engine.module<GlRenderer>();
        int w = 0, h = 0;
        const std::vector<std::uint8_t> frame = window ? window->ReadFrame(w, h) : std::vector<std::uint8_t>{};
        // The reason reported for an empty frame. When there are pixels and the write itself
        // fails, WritePng is given this string for its own reason.
        std::string why = window ? "cannot be written: no frame was drawn" : "cannot be written: there is no window";
        if (frame.empty() || !WritePng(o.screenshot, w, h, frame.data(), &why)) {
            std::cerr << "harrowmere: --screenshot: " << o.screenshot.string() << " " << why << '\n';
            code = 1;
        } else {
            spdlog::info("screenshot written to {} ({}x{})", o.screenshot.string(), w, h);
        }
    }
    engine.RemoveModules();  // closes the window
    SceneManager::Shutdown();
    PlayerPrefs::Close();
    spdlog::info("harrowmere stopped after {} frames", engine.framesRun());
    // Lines below warning do not trigger a flush, so the closing info line could still sit in the
    // file buffer.
    spdlog::default_logger()->flush();
    return code;
}

}  // namespace hm

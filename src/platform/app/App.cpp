#include "platform/app/App.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/app/DataDirLock.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/engine/Screen.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
std::atomic<bool> gStopSignal{false};

void onSignal(int) { gStopSignal = true; }

// Writes the store could not make (full disk, a lock held elsewhere) are retried between frames.
class PrefsRetryModule : public EngineModule {
public:
    const char* name() const override { return "prefs"; }
    void EndFrame() override { PlayerPrefs::Retry(); }
};

bool writeJson(const std::string& where, const nlohmann::json& j, const char* what) {
    if (where == "-") {
        std::cout << j.dump() << std::endl;
        return true;
    }
    std::ofstream out(where, std::ios::trunc);
    if (!out) {
        spdlog::error("cannot write the {} to {}", what, where);
        return false;
    }
    out << j.dump(2) << '\n';
    return static_cast<bool>(out);
}
}  // namespace

void SetupLogging(const std::filesystem::path& dataDir) {
    std::vector<spdlog::sink_ptr> sinks;
    auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    err->set_level(spdlog::level::info);
    sinks.push_back(err);
    if (!dataDir.empty()) {
        try {
            auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>((dataDir / "harrowmere.log").string(), true);
            file->set_level(spdlog::level::debug);
            sinks.push_back(file);
        } catch (const spdlog::spdlog_ex& e) {
            std::cerr << "harrowmere: cannot open the log file: " << e.what() << '\n';
        }
    }
    auto logger = std::make_shared<spdlog::logger>("harrowmere", sinks.begin(), sinks.end());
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
    j["work_ms_p50"] = fs.workPercentile(50);
    j["work_ms_p99"] = fs.workPercentile(99);
    j["cpu_ms_p99"] = fs.cpuPercentile(99);
    j["process_cpu_ms_p50"] = fs.processCpuPercentile(50);
    j["process_cpu_ms_p99"] = fs.processCpuPercentile(99);
    j["draw_calls_max"] = fs.drawCallsMax();
    j["triangles_max"] = fs.trianglesMax();
    // What the renderer drew with at the end: the quality level and the 3D view's scale.
    j["quality"] = QualitySettings::current().name;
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
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "harrowmere: cannot create the data dir " << dataDir.string() << ": " << ec.message() << '\n';
        return 2;
    }
    static DataDirLock dirLock;
    std::string lockWhy;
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
    PlayerPrefs::Open(dataDir / "prefs.db");

    EngineConfig cfg;
    cfg.headless = o.headless;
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
            if (!writeJson(o.dumpScene.string(), DumpScene(*s), "scene dump")) code = 1;
    }
    if (!o.report.empty())
        if (!writeJson(o.report, BuildReport(hooks), "report")) code = 1;
    if (!o.screenshot.empty()) {
        auto* window = engine.module<GlRenderer>();
        if (!window || !window->SaveScreenshot(o.screenshot)) {
            std::cerr << "harrowmere: cannot write the screenshot to " << o.screenshot.string() << '\n';
            code = 1;
        }
    }
    engine.RemoveModules();  // closes the window
    SceneManager::Shutdown();
    PlayerPrefs::Close();
    spdlog::info("harrowmere stopped after {} frames", engine.framesRun());
    spdlog::default_logger()->flush();
    return code;
}

}  // namespace hm

// A long headless run of the whole program (its data dir, log, analytics and saves included)
// that goes round the scenes: the main menu, the garage, the level selection, a campaign level
// and the practice farm, each driven by the autopilot where there is one to drive. Every million
// frames it prints the resident memory, the open files and the size of the log and the other
// files of the data dir; at the end, how much the memory grew per ten million frames once every
// scene has run (goal: at most 1 MB). With the default five scenes of 200,000 frames, every
// figure is taken at the same point of the round.
// Usage: soak_bench [--millions N] [--scene-frames F]
#include <cstdio>
#include <filesystem>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "assets/Vehicles.h"
#include "autopilot/Autopilot.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "loaders/AutopilotTuning.h"
#include "loaders/LevelData.h"
#include "screens/Scenes.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ServiceSettings.h"

namespace {

using namespace hm;
namespace fs = std::filesystem;

constexpr double kGoalMbPer10M = 1.0;

double RssMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int OpenFiles() {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    return n - 1;  // the iterator's own
}

double KbOf(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0.0 : static_cast<double>(n) / 1024.0;
}

// Switches scenes every `sceneFrames` frames and prints the figures every million.
class SoakProbe : public EngineModule {
public:
    SoakProbe(fs::path dir, std::uint64_t sceneFrames) : dir_(std::move(dir)), sceneFrames_(sceneFrames) {}
    const char* name() const override { return "soak probe"; }
    void EndFrame() override {
        ++frames_;
        if (frames_ % sceneFrames_ == 0) next();
        if (frames_ % 1'000'000 == 0) print();
    }
    double firstRss = 0, lastRss = 0;
    std::uint64_t firstAt = 0, lastAt = 0;

private:
    static constexpr const char* kCycle[] = {scenes::MainMenu, scenes::Garage, scenes::LevelSelection, scenes::Game,
                                             scenes::Practice};
    static constexpr std::uint64_t kRound = std::size(kCycle);
    void next() {
        const std::string scene = kCycle[step_++ % kRound];
        Autopilot::fromStart = scene == scenes::Game || scene == scenes::Practice;
        if (scene == scenes::Game) {
            GameManager::levels = level_;
            content::launchLevel = level_;
            level_ = (level_ + 1) % 22;
        }
        SceneManager::LoadScene(scene);
    }
    void print() {
        spdlog::default_logger()->flush();  // the log's size as written, not as buffered
        const double rss = RssMb();
        // The growth is measured from the first sample after a whole round of the scenes, once
        // each has been built and its memory is in use.
        if (firstAt == 0 && frames_ > kRound * sceneFrames_) {
            firstAt = frames_;
            firstRss = rss;
        }
        lastAt = frames_;
        lastRss = rss;
        Scene* s = SceneManager::GetActiveScene();
        std::printf("  %5.0fM frames  RSS %7.2f MB  open files %3d  log %8.1f KB  analytics %8.1f KB  prefs %6.1f KB  (%s)\n",
                    static_cast<double>(frames_) / 1e6, rss, OpenFiles(), KbOf(dir_ / "harrowmere.log"),
                    KbOf(dir_ / "analytics.jsonl"), KbOf(dir_ / "prefs.db") + KbOf(dir_ / "prefs.db-wal"),
                    s ? s->name().c_str() : "-");
        std::fflush(stdout);
    }
    fs::path dir_;
    std::uint64_t sceneFrames_;
    std::uint64_t frames_ = 0;
    int step_ = 0, level_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int millions = bench::ArgInt(argc, argv, "--millions", 20);
    const int sceneFrames = bench::ArgInt(argc, argv, "--scene-frames", 200'000);
    char dirTemplate[] = "/tmp/hm-soak-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir || millions < 3 || sceneFrames < 1) {
        std::fprintf(stderr, "soak_bench: needs a temp dir, --millions of 3 or more and --scene-frames of 1 or more\n");
        return 2;
    }
    content::RegisterScenes();
    std::string err = ServiceSettings::LoadDefault();
    if (err.empty() && !content::LoadVehicleTuning(&err)) err = "vehicles: " + err;
    if (err.empty() && !AutopilotTuning::LoadDefault(&err)) err = "autopilot: " + err;
    if (err.empty() && !content::LevelData::LoadDefault(&err)) err = "levels: " + err;
    if (!err.empty()) {
        std::fprintf(stderr, "soak_bench: %s\n", err.c_str());
        return 1;
    }
    CommandLine o;
    o.headless = true;
    o.fixedStep = 1.0 / 60.0;
    o.maxFrames = static_cast<long long>(millions) * 1'000'000;
    o.dataDir = dir;
    o.scene = scenes::MainMenu;
    std::shared_ptr<SoakProbe> probe;
    AppHooks hooks;
    hooks.beforeStart = [&](const CommandLine&) {
        // Only warnings reach the terminal; the log file keeps everything as in play.
        for (auto& sink : spdlog::default_logger()->sinks())
            if (std::dynamic_pointer_cast<spdlog::sinks::stderr_color_sink_mt>(sink)) sink->set_level(spdlog::level::warn);
        probe = std::make_shared<SoakProbe>(dir, static_cast<std::uint64_t>(sceneFrames));
        Engine::instance().AddModule(probe);
    };
    std::printf("soak: %d million headless frames at 1/60 s, a new scene every %d frames\n", millions, sceneFrames);
    const int rc = RunApp(o, hooks);
    fs::remove_all(dir);
    if (rc != 0 || !probe || probe->lastAt <= probe->firstAt) {
        std::printf("soak: the run ended early (exit %d)\n", rc);
        return 1;
    }
    const double per10M = (probe->lastRss - probe->firstRss) / static_cast<double>(probe->lastAt - probe->firstAt) * 1e7;
    std::printf("  RSS from %.0fM to %.0fM frames: %+.2f MB, %+.3f MB per 10 million frames   (goal: at most %.0f MB)  %s\n",
                static_cast<double>(probe->firstAt) / 1e6, static_cast<double>(probe->lastAt) / 1e6,
                probe->lastRss - probe->firstRss, per10M, kGoalMbPer10M, per10M <= kGoalMbPer10M ? "MET" : "NOT MET");
    return 0;
}

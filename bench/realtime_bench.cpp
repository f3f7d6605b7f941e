// Goal 1: headless play against real time, and a frame cost that does not grow with objects
// that do nothing.
//  - every level played to its end by the autopilot, headless at a fixed step of 1/60: the
//    game seconds simulated per wall second, from the game's own report;
//  - one level played in-process twice over, once with 300 idle objects added and once with
//    12,000 (static props: a mesh, a solid collider, some with a child and a component that
//    overrides no per-frame hook): the wall time per frame of each and their ratio.
// Usage: realtime_bench [--levels-only | --idle-only] [--level N] [--repeats R]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <spdlog/spdlog.h>

#include "BenchSupport.h"
#include "autopilot/Autopilot.h"
#include "screens/play/GameScene.h"
#include "loaders/LevelData.h"
#include "screens/Scenes.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ServiceSettings.h"
#include "platform/time/Time.h"

namespace {

using namespace hm;

// Overrides no per-frame hook, so it costs a frame only what the engine spends on a component that
// has nothing to do.
class IdleProp : public Behaviour {
    HM_COMPONENT(IdleProp, Behaviour)
public:
    int kind = 0;
};

// Lays the props out in rows of 100, 2 units apart, all sharing one mesh and one material. Prop
// 250 goes to x = 400 + 50 * 2 = 500 and z = -100 + 2 * 2 = -96. The count is of props alone:
// every third also gets a child object, so 300 props make 400 objects besides the root.
void AddIdleObjects(Scene& s, int count) {
    auto mesh = MeshBuilder::Box(Vec3(1.0f));
    auto mat = Material::Create("Prop", Color(0.5f, 0.5f, 0.5f));
    SceneObject* root = s.CreateObject("IdleProps");
    // Beyond the farm's edge, where nothing drives.
    for (int i = 0; i < count; ++i) {
        SceneObject* o = s.CreateObject("Prop", &root->transform());
        o->transform().setPosition(Vec3(400.0f + static_cast<float>(i % 100) * 2.0f, 0.5f,
                                        -100.0f + static_cast<float>(i / 100) * 2.0f));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->setSharedMaterial(mat);
        o->AddComponent<BoxCollider>(Vec3(1.0f));
        if (i % 3 == 0) {
            o->AddComponent<IdleProp>()->kind = i;
            s.CreateObject("Detail", &o->transform())->transform().setLocalPosition(Vec3(0, 1, 0));
        }
    }
}

struct LevelPlay {
    double usPerFrame = 0.0;
    std::uint64_t frames = 0;
    std::string outcome;
};

// Plays one level to its end in this process with the given number of idle props added, and times
// only the frames, not the scene's loading. Prefs must be open and the backends installed
// beforehand, as IdleObjects does.
LevelPlay PlayInProcess(int level, int idle) {
    Time::Reset();
    SceneManager::Shutdown();
    content::RegisterScenes();
    // The game's own builder runs first, so both runs play the same level and differ only in the
    // props.
    SceneManager::Register("Game", [idle](Scene& s) {
        content::BuildGameScene(s);
        AddIdleObjects(s, idle);
    });
    // Drops what an earlier run saved, so each play starts from the same empty prefs.
    PlayerPrefs::DeleteAll();
    GameManager::levels = level;
    content::launchLevel = level;
    Autopilot::fromStart = true;
    Engine& e = Engine::instance();
    SceneManager::LoadImmediately("Game");
    // The engine outlives a single run, so frames are counted as a difference from here.
    const std::uint64_t before = e.framesRun();
    const auto t0 = std::chrono::steady_clock::now();
    // The cap of 60,000 frames is 1,000 game seconds; a level that reaches it is reported with the
    // outcome "running".
    do e.Frame(1.0f / 60.0f);  // the level manager starts in the first frame
    while (std::string(LeveLManager::Outcome()) == "running" && e.framesRun() - before < 60000);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    LevelPlay p;
    p.frames = e.framesRun() - before;
    p.usPerFrame = us / static_cast<double>(std::max<std::uint64_t>(p.frames, 1));
    p.outcome = LeveLManager::Outcome();
    SceneManager::Shutdown();
    return p;
}

// Compares the frame cost with 300 and with 12,000 props. The goal's verdict is only printed: a
// missed goal still returns 0, and 1 means the game's data could not be read.
int IdleObjects(int level, int repeats) {
    // A directory named by process id keeps the saves apart from the player's own and from another
    // run of this bench.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hm-idle-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    SetDataDir(dir);
    PlayerPrefs::Open(dir / "prefs.db");
    std::string err;
    // The first loader reports failure by a non-empty string, the other two by returning false and
    // filling err.
    if (!ServiceSettings::LoadDefault().empty() || !VehicleTuningTable::LoadDefault(&err) ||
        !content::LevelData::LoadDefault(&err)) {
        std::fprintf(stderr, "cannot read the game's data: %s\n", err.c_str());
        return 1;
    }
    CommandLine o;
    o.headless = true;
    InstallBackends(o);
    std::vector<double> small, large;
    // These are overwritten on each repeat, so the frames and outcome printed below come from the
    // last run, while the times are medians over all of them.
    LevelPlay ps, pl;
    for (int r = 0; r < repeats; ++r) {  // interleaved, so drift hits both alike
        ps = PlayInProcess(level, 300);
        pl = PlayInProcess(level, 12000);
        small.push_back(ps.usPerFrame);
        large.push_back(pl.usPerFrame);
    }
    Engine::instance().RemoveModules();
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    const double a = bench::Median(small), b = bench::Median(large);
    std::printf("\nidle objects, level %d played to its end (median of %d interleaved runs)\n", level + 1, repeats);
    std::printf("  %6s idle objects: %8.1f us/frame  (%llu frames, %s)\n", "300", a,
                static_cast<unsigned long long>(ps.frames), ps.outcome.c_str());
    std::printf("  %6s idle objects: %8.1f us/frame  (%llu frames, %s)\n", "12000", b,
                static_cast<unsigned long long>(pl.frames), pl.outcome.c_str());
    // With medians of 500 and 600 us the ratio is 1.20x, which meets the goal.
    std::printf("  ratio 12000 / 300: %.2fx   (goal: at most 1.5x)  %s\n", b / a, b / a <= 1.5 ? "MET" : "NOT MET");
    return 0;
}

// Runs the game binary once per level and keeps the lowest speed, so one slow level is enough to
// miss the goal. Levels are passed from 0 and printed from 1.
int Levels(const std::string& binary) {
    std::printf("every level headless, autopilot, fixed step 1/60, to the level's end\n");
    std::printf("  %5s %10s %7s %7s %9s %9s %10s\n", "level", "outcome", "coins", "frames", "game_s", "wall_s", "x_realtime");
    double worst = 1e30;
    for (int level = 0; level < 22; ++level) {
        auto r = bench::RunGame(binary, {"--headless", "--level", std::to_string(level), "--autopilot", "--until-level-end",
                                         "--fixed-step", "0.016666667", "--max-frames", "60000"});
        if (!r.ok) {
            std::printf("  %5d  error: %s\n", level + 1, r.error.c_str());
            // A failed run counts as speed 0, and std::min keeps it there, so the goal cannot be
            // met by the remaining levels.
            worst = 0;
            continue;
        }
        const double game = r.report["game_seconds"].get<double>(), wall = r.report["wall_seconds"].get<double>();
        // 120 game seconds in 0.1 wall seconds give 1200x; the floor of 1e-9 avoids dividing by a
        // zero wall time.
        const double x = game / std::max(wall, 1e-9);
        worst = std::min(worst, x);
        std::printf("  %5d %10s %7d %7d %9.1f %9.3f %10.0f\n", level + 1, r.report["outcome"].get<std::string>().c_str(),
                    r.report["coins"].get<int>(), r.report["frames"].get<int>(), game, wall, x);
        // Shows each level's row as it finishes, even when the output goes to a pipe or file.
        std::fflush(stdout);
    }
    std::printf("  slowest level: %.0fx real time   (goal: at least 1000x)  %s\n", worst, worst >= 1000 ? "MET" : "NOT MET");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    spdlog::set_level(spdlog::level::warn);
    // Counted from 0 and used, like the repeats, by the idle-object part alone.
    const int level = hm::bench::ArgInt(argc, argv, "--level", 0);
    const int repeats = hm::bench::ArgInt(argc, argv, "--repeats", 3);
    int rc = 0;
    // Each flag switches off the other part, so giving both runs nothing and returns 0.
    if (!hm::bench::HasFlag(argc, argv, "--idle-only")) rc |= Levels(hm::bench::GameBinary(argv[0]));
    if (!hm::bench::HasFlag(argc, argv, "--levels-only")) rc |= IdleObjects(level, repeats);
    return rc;
}

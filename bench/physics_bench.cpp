// Simulated seconds per wall second: farm vehicles, each with a working tool (a trigger under
// it), driving circles over a field of static trigger boxes (crop patches), through the whole
// engine frame at 50 physics steps per second.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace {
using namespace hm;

constexpr float kStep = 0.02f;

// Counts what the patches hear, so the run proves the vehicles really cross them.
class PatchCounter : public Behaviour {
    HM_COMPONENT(PatchCounter, Behaviour)
public:
    static inline long entered = 0;
    void OnTriggerEnter(Collider&) override { ++entered; }
};

void BuildField(Scene& s, int vehicles, int patches) {
    SceneObject* ground = s.CreateObject("Ground");
    ground->transform().setPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>(Vec3(300, 1, 300));

    const int columns = 40;
    for (int i = 0; i < patches; ++i) {
        SceneObject* p = s.CreateObject("Patch");
        p->transform().setPosition(Vec3((i % columns) * 2.5f - 50.0f, 0.25f, (i / columns) * 2.5f - 30.0f));
        p->AddComponent<BoxCollider>(Vec3(2, 0.5f, 2), Vec3(0), true);
        p->AddComponent<PatchCounter>();
    }

    const char* kinds[] = {"tractor", "wheat_harvester", "corn_harvester"};
    for (int v = 0; v < vehicles; ++v) {
        const char* kind = kinds[v % 3];
        const VehicleTuning* t = VehicleTuningTable::Find(kind);
        SceneObject* car = s.CreateObject(kind);
        car->tag = v % 3 == 0 ? "Tractor" : "Harvester";
        car->transform().setPosition(Vec3(-30.0f + v * 30.0f, 0.05f, -10.0f));
        car->AddComponent<BoxCollider>(t->bodySize, t->bodyCenter);
        car->AddComponent<Rigidbody>();
        auto* vc = car->AddComponent<VehicleController>(kind);
        vc->controls.throttle = 1.0f;
        vc->controls.steer = 0.35f;
        for (const WheelTuning& w : t->wheels) {
            SceneObject* wo = s.CreateObject(w.name, &car->transform());
            wo->transform().setLocalPosition(w.position);
            vc->wheels.emplace_back(&wo->transform());
        }
        SceneObject* tool = s.CreateObject("Tool", &car->transform());
        tool->transform().setLocalPosition(Vec3(0, 0.3f, -2.5f));
        tool->AddComponent<BoxCollider>(Vec3(2.5f, 0.6f, 1.0f), Vec3(0), true);
    }
}

// range(2): 0 the whole engine frame (scene phases included), 1 the physics step alone.
void DriveOverField(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    const int patches = static_cast<int>(state.range(1));
    const bool physicsOnly = state.range(2) != 0;
    spdlog::set_level(spdlog::level::warn);
    Time::Reset();
    SceneManager::Shutdown();
    SceneManager::ClearRegistry();
    SceneManager::Register("Field", [=](Scene& s) { BuildField(s, vehicles, patches); });
    SceneManager::LoadImmediately("Field");
    Engine& engine = Engine::instance();
    engine.Step(50, kStep);  // settle on the suspension
    PatchCounter::entered = 0;

    PhysicsWorld& world = SceneManager::GetActiveScene()->system<PhysicsWorld>();
    if (physicsOnly)
        for (auto _ : state) world.FixedStep(kStep);
    else
        for (auto _ : state) engine.Step(1, kStep);

    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStep, benchmark::Counter::kIsRate);
    state.counters["patch_enters"] = static_cast<double>(PatchCounter::entered);
    state.counters["colliders"] = world.colliderCount();
    if (state.iterations() > 500 && PatchCounter::entered == 0) state.SkipWithError("the vehicles never crossed a patch");
    SceneManager::Shutdown();
    SceneManager::ClearRegistry();
}

// Three vehicles over 1,000 trigger boxes (the figure asked for), and one over 500 to compare
// with the measurement noted for Bullet on these machines; each as a whole frame and as the
// physics step alone.
BENCHMARK(DriveOverField)
    ->ArgNames({"vehicles", "patches", "physics_only"})
    ->Args({3, 1000, 0})
    ->Args({3, 1000, 1})
    ->Args({1, 500, 0})
    ->Args({1, 500, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

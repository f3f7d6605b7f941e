// The play camera's work in one frame (its late tick alone), on the farm as a level builds it,
// with the tractor and its watering machine: on open ground, parked under level 4's shed, backed
// up to the pen's shelter, and driving to and fro through the shed (where the view keeps
// changing, so the search for a fit view runs in full); in the chase view and the orbit.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cmath>

#include "assets/Vehicles.h"
#include "camera/CameraController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "screens/play/GameScene.h"
#include "screens/play/PlayWorld.h"

namespace {
using namespace hm;

struct Place {
    Vec3 at;
    float yaw;
    float sway;  // metres driven to and fro along the heading, about `at`
};
const Place kPlaces[] = {
    {{0, 0, -30}, 0, 0},           // open ground in the yard
    {{-31.3f, 0, -13.4f}, 35, 0},  // under level 4's shed
    {{227.5f, 0, 182}, 90, 0},     // backed up to the pen's shelter
    {{-30, 0, -12}, 90, 14},       // through the shed along its length
};

// range(0): the place; range(1): 0 the chase view, 1 the orbit.
void CameraFrame(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    Time::Reset();
    SceneManager::Shutdown();
    SceneManager::ClearRegistry();
    SceneObject* tractor = nullptr;
    CameraController* cam = nullptr;
    SceneManager::Register("Farm", [&](Scene& s) {
        content::BuildPlayWorld(s);
        tractor = content::BuildVehicle(s, content::VehicleKind::Tractor, {0, 0, -60}, 0).root;
        tractor->GetComponent<Rigidbody>()->setIsKinematic(true);
        tractor->transform().Find("Watering Machine")->gameObject().SetActive(true);
        SceneObject* rig = content::BuildPlayCamera(s);
        cam = rig->GetComponent<CameraController>();
        rig->GetComponent<VehicleFollowCamera>()->Follow(tractor);
    });
    SceneManager::LoadImmediately("Farm");
    const Place& p = kPlaces[state.range(0)];
    const Quat heading = QuatFromEuler({0, p.yaw, 0});
    tractor->transform().SetPositionAndRotation(p.at, heading);
    if (state.range(1) == 1) cam->ChangeCamera();
    Engine::instance().Step(120, 1.0f / 60.0f);
    long frame = 0;
    for (auto _ : state) {
        if (p.sway > 0.0f)  // at 2 m/s
            tractor->transform().setPosition(p.at + heading * Vec3(0, 0, p.sway * std::sin(++frame / 60.0f * 2.0f / p.sway)));
        cam->LateUpdate();
    }
    benchmark::DoNotOptimize(cam->transform().position());
    SceneManager::Shutdown();
    SceneManager::ClearRegistry();
}

BENCHMARK(CameraFrame)
    ->ArgNames({"place", "orbit"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

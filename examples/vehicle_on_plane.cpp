// A vehicle on a plane: the tractor from data/vehicles.json on a flat ground tile, driven
// through its controls struct: full throttle, a turn to the right, then the brake until it
// stands. Headless, on the real Bullet world; prints speed, gear and where it is each second.
//   build/release/examples/vehicle_on_plane
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace hm;

// The vehicle as a builder makes it: body box and Rigidbody on the root, one child object per
// wheel at the tuning's wheel position (the physics turns and steers them).
SceneObject* Vehicle(Scene& s, const VehicleTuning& t) {
    SceneObject* v = s.CreateObject(t.name);
    v->transform().setPosition(Vec3(0, 0.05f, 0));
    v->AddComponent<BoxCollider>(t.bodySize, t.bodyCenter);
    v->AddComponent<Rigidbody>();
    auto* car = v->AddComponent<VehicleController>(t.name);
    for (const WheelTuning& w : t.wheels) {
        SceneObject* wheel = s.CreateObject(w.name, &v->transform());
        wheel->transform().setLocalPosition(w.position);
        car->wheels.emplace_back(&wheel->transform());
    }
    return v;
}

}  // namespace

int main() {
    const VehicleTuning* tuning = VehicleTuningTable::Find("tractor");
    if (!tuning) {
        std::fprintf(stderr, "no \"tractor\" in %s\n", VehicleTuningTable::DefaultPath().c_str());
        return 1;
    }
    SceneObject* tractor = nullptr;
    SceneManager::Register("Plane", [&](Scene& s) {
        SceneObject* ground = s.CreateObject("Ground");
        ground->transform().setPosition(Vec3(0, -0.5f, 0));  // top face at y = 0
        ground->AddComponent<BoxCollider>(Vec3(300, 1, 300));
        tractor = Vehicle(s, *tuning);
    });
    SceneManager::LoadImmediately("Plane");
    auto* car = tractor->GetComponent<VehicleController>();

    const float dt = 1.0f / 60.0f;
    auto drive = [&](const char* what, float seconds, VehicleControls c) {
        car->controls = c;
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
            Engine::instance().Frame(dt);
            if (i % 60 == 59) {
                const Vec3 p = tractor->transform().position();
                const Vec3 f = tractor->transform().forward();
                std::printf("%-9s %5.1f km/h  gear %2d  at (%6.1f, %5.2f, %6.1f)  heading %4.0f deg  wheels down %d\n", what,
                            car->speedKmh(), car->gear(), p.x, p.y, p.z, std::atan2(f.x, f.z) * 57.2958f,
                            car->groundedWheels());
            }
        }
    };
    drive("settle", 1.0f, {});
    const Vec3 start = tractor->transform().position();
    drive("throttle", 6.0f, {.throttle = 1.0f});
    const float topSpeed = car->speedKmh();
    const Vec3 straight = tractor->transform().position();
    drive("turn", 3.0f, {.steer = 1.0f, .throttle = 0.6f});
    const Vec3 f = tractor->transform().forward();
    drive("brake", 4.0f, {.brake = 1.0f});

    const bool ok = straight.z - start.z > 15.0f && std::abs(straight.x - start.x) < 0.5f && topSpeed > 15.0f &&
                    f.x > 0.3f  // turned right (x is right)
                    && std::abs(car->speedKmh()) < 0.5f && car->groundedWheels() == car->wheelCount() &&
                    tractor->transform().up().y > 0.99f;
    SceneManager::Shutdown();
    std::printf("%s\n", ok ? "the tractor drove, turned and stopped" : "the tractor did NOT drive as expected");
    return ok ? 0 : 1;
}

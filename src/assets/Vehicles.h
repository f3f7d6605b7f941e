#pragma once
// The three drivable vehicles as scene objects: body, turning wheels, the physics body and
// vehicle controller, the farming state and the implements the tractor can carry.
#include <filesystem>
#include <string>

#include "assets/Models.h"
#include "farming/FarmTypes.h"
#include "platform/render/Renderer.h"

namespace hm::content {

struct VehicleParts {
    SceneObject* root = nullptr;
    // Working tools (trigger volumes under the vehicle), by implement type 2..7 for the tractor,
    // the harvester's own tool at index 0 otherwise.
    SceneObject* tools[8] = {};
    // The painted panels: a MeshRenderer on the tractor, a SkinnedMeshRenderer on the harvesters.
    Renderer* paint = nullptr;
};

VehicleParts BuildVehicle(Scene& s, VehicleKind kind, const Vec3& position, float yawDegrees);

// The painted panels of a vehicle, in the factory scheme, as a child "Paint" of `parent`.
Renderer* AddVehiclePaint(Scene& s, Transform* parent, VehicleKind kind);
// A vehicle to look at (the garage): body, paint and wheels, no physics and no farming.
SceneObject* BuildVehicleModel(Scene& s, Transform* parent, VehicleKind kind, const Vec3& position, float yawDegrees);

// A pick-up point's ring marker, and its trigger: a box whose corners stay inside the ring, so a
// tractor passing beside the ring never hitches. Wider across the point's heading than along
// it, so a dropped implement's volume (4 m behind the tractor's middle) ends clear of the tail.
inline constexpr float kPickupRadius = 2.2f;
inline constexpr float kPickupWidth = 3.4f, kPickupLength = 2.7f;
static_assert(kPickupWidth * kPickupWidth + kPickupLength * kPickupLength <= 4.0f * kPickupRadius * kPickupRadius,
              "the trigger's corners lie inside the ring");
// A pick-up point for an implement lying in the world: a kPickupWidth x 2 x kPickupLength m
// trigger with the implement's model and a ring marker of kPickupRadius.
SceneObject* BuildPickupPoint(Scene& s, Transform* parent, MachineType implement, const Vec3& position,
                              float yawDegrees);

}  // namespace hm::content

namespace hm::content {

// Loads the vehicle tuning and refuses a file that leaves out a vehicle the game drives; the
// error is one line naming the file and the vehicle.
bool LoadVehicleTuning(const std::filesystem::path& file, std::string* error);
// The same for the game's own vehicles.json, read through the asset reader.
bool LoadVehicleTuning(std::string* error);

}  // namespace hm::content

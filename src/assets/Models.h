#pragma once
// The game's models, built from procedural parts with vertex colours: the three vehicles and
// their wheels, the six implements, farm buildings and scenery.
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Scene.h"

namespace hm::content {

enum class VehicleKind { Tractor, WheatHarvester, CornHarvester };

// White standard material that shows the vertex colours; shared by every model.
MaterialPtr ModelMaterial();

// Everything of a vehicle but its paint.
MeshPtr VehicleBody(VehicleKind kind);
// The painted panels (hood, fenders, roof; a harvester's body), white: a paint scheme's material
// gives them their colour.
MeshPtr VehiclePaint(VehicleKind kind);
// The colour a vehicle leaves the factory in.
Color FactoryColour(VehicleKind kind);
MeshPtr Wheel(float radius, float width, const Color& rim);
// The harvesters' moving parts, each about its own x axis, and the grain in the tank.
MeshPtr HarvesterReel();
MeshPtr HeaderAuger();
MeshPtr GrainHeap(bool corn);
// Implements by MachineType value 2..7, as they look behind the tractor (origin at the hitch).
MeshPtr ImplementModel(int machineType);
// What a loaded trolley carries, on its bed: 0 grain, 1 crates, 2 animals.
MeshPtr TrolleyLoadModel(int kind);
const char* ImplementName(int machineType);

MeshPtr Barn();
MeshPtr Silo();
MeshPtr Shed();
// The open shed's round posts: where they stand in the shed's own space (x, z), and their size,
// so whatever stands in for them in the world (colliders, camera blocks) is the post drawn.
std::vector<Vec2> ShedPosts();
constexpr float kShedPostRadius = 0.15f;
constexpr float kShedPostHeight = 4.4f;
MeshPtr FenceSegment(float length);
MeshPtr Tree(float height, int seed);
// A tree's trunk: round, this wide, and half the tree's height.
constexpr float kTrunkRadius = 0.22f;
MeshPtr HayBale();
MeshPtr Market();
MeshPtr AnimalPen();

// A child object with a mesh renderer.
SceneObject* AddModel(Scene& scene, Transform* parent, const std::string& name, MeshPtr mesh,
                      const Vec3& localPosition = Vec3(0.0f), const Vec3& localEuler = Vec3(0.0f),
                      MaterialPtr material = nullptr);

}  // namespace hm::content

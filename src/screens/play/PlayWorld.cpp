#include "screens/play/PlayWorld.h"

#include <algorithm>
#include <cmath>

#include "assets/Models.h"
#include "uikit/UiKit.h"
#include "platform/base/Texture.h"
#include "camera/CameraBlocker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Light.h"
#include "platform/render/StaticBatching.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace hm::content {

namespace {

float hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

MaterialPtr grassMaterial() {
    auto tex = Texture2D::Generate(256, 256, [](float u, float v) {
        const int x = static_cast<int>(u * 256), y = static_cast<int>(v * 256);
        const float n = hash(x, y) * 0.5f + hash(x / 8, y / 8) * 0.5f;
        return Color::Lerp(Color::Hex(0x5d9b3f), Color::Hex(0x7bb652), n);
    });
    auto m = Material::Create("Grass", Color::white());
    m->setMainTexture(tex);
    m->mainTextureScale = {60, 60};
    return m;
}

MaterialPtr dirtMaterial() {
    auto tex = Texture2D::Generate(128, 128, [](float u, float v) {
        const int x = static_cast<int>(u * 128), y = static_cast<int>(v * 128);
        return Color::Lerp(Color::Hex(0xa58459), Color::Hex(0xc2a273), hash(x, y) * 0.7f + hash(x / 4, y / 4) * 0.3f);
    });
    auto m = Material::Create("Dirt", Color::white());
    m->setMainTexture(tex);
    m->mainTextureScale = {8, 8};
    return m;
}

void staticBox(Scene& s, Transform* parent, const std::string& name, const Vec3& center, const Vec3& size) {
    SceneObject* o = s.CreateObject(name, parent);
    o->transform().setPosition(center);
    o->AddComponent<BoxCollider>(size);
}

// A round solid standing on the ground (a trunk, a post): what runs into it slides off round it
// instead of catching on a corner.
void staticPost(Scene& s, Transform* parent, const std::string& name, const Vec3& foot, float radius, float height) {
    SceneObject* o = s.CreateObject(name, parent);
    o->transform().setPosition(foot);
    o->AddComponent<CapsuleCollider>(radius, height, Vec3(0, height * 0.5f, 0));
}

// What the play camera stays out of: a building's walls and roof as one box, a tree's trunk or crown.
void cameraBlock(Scene& s, Transform* parent, const std::string& name, const Vec3& center, const Vec3& size, float yaw = 0) {
    SceneObject* o = s.CreateObject(name, parent);
    o->transform().SetPositionAndRotation(center, QuatFromEuler({0, yaw, 0}));
    o->AddComponent<CameraBlocker>()->setSize(size);
}

}  // namespace

void BuildPlayWorld(Scene& s) {
    auto& rs = RenderSettings::Of(s);
    rs.fogDensity = 0.004f;

    SceneObject* sun = s.CreateObject("Sun");
    sun->transform().setEulerAngles({50, -35, 0});
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;

    SceneObject* world = s.CreateObject("World");
    Transform* w = &world->transform();
    AddModel(s, w, "Ground", MeshBuilder::Plane(900, 900, 1, 1, 1), {0, 0, 0}, {0, 0, 0}, grassMaterial());
    // The ground's colliders are tiles: one huge box makes the wheel rays imprecise.
    for (int ix = -2; ix < 2; ++ix)
        for (int iz = -2; iz < 2; ++iz)
            staticBox(s, w, "GroundTile", {ix * 150.0f + 75.0f, -0.5f, iz * 150.0f + 75.0f}, {150, 1, 150});

    const MaterialPtr dirt = dirtMaterial();
    // The yard reaches 27 m behind the pick-up row: room to drive on through a hitched implement
    // and loop round toward the fields instead of turning on the spot before the fence.
    AddModel(s, w, "Yard", MeshBuilder::Plane(70, 66, 1, 1, 1), {-8, 0.02f, -12}, {0, 0, 0}, dirt);
    AddModel(s, w, "Road", MeshBuilder::Plane(8, 240, 1, 1, 1), {30, 0.02f, 40}, {0, 0, 0}, dirt);
    AddModel(s, w, "RoadToTown", MeshBuilder::Plane(260, 8, 1, 1, 1), {150, 0.02f, 160}, {0, 0, 0}, dirt);

    SceneObject* yard = s.CreateObject("Farmyard", w);
    Transform* y = &yard->transform();
    AddModel(s, y, "Barn", Barn(), {-30, 0, 14}, {0, 90, 0});
    staticBox(s, y, "BarnCollider", {-30, 3.5f, 14}, {16, 7, 12});
    AddModel(s, y, "Silo", Silo(), {-44, 0, 30});
    AddModel(s, y, "Silo2", Silo(), {-50, 0, 22});
    staticBox(s, y, "SiloCollider", {-44, 6, 30}, {5.2f, 12, 5.2f});
    staticBox(s, y, "Silo2Collider", {-50, 6, 22}, {5.2f, 12, 5.2f});
    // The open shed stands lengthwise between the watering and spraying points' lanes, south of
    // the room a tractor turns in at the pick-up row: its posts stop a vehicle, and no lane, no
    // way from a point and no route passes them.
    const Vec3 shed(-30, 0, -33);
    const float shedYaw = 90.0f;
    const Quat shedTurn = QuatFromEuler({0, shedYaw, 0});
    AddModel(s, y, "Shed", Shed(), shed, {0, shedYaw, 0});
    // The barn to its ridge, the silos to their tops, the open shed's sloping roof (a vehicle
    // drives under it; the camera stays under it too) and its posts.
    cameraBlock(s, y, "BarnCameraBlock", {-30, 5.05f, 14}, {13.4f, 10.1f, 17.0f}, 90);
    cameraBlock(s, y, "SiloCameraBlock", {-44, 6.9f, 30}, {5.6f, 13.8f, 5.6f});
    cameraBlock(s, y, "Silo2CameraBlock", {-50, 6.9f, 22}, {5.6f, 13.8f, 5.6f});
    cameraBlock(s, y, "ShedRoofCameraBlock", shed + Vec3(0, 4.6f, 0), {15.4f, 1.1f, 8.8f}, shedYaw);
    for (const Vec2& p : ShedPosts()) {
        const Vec3 foot = shed + shedTurn * Vec3(p.x, 0, p.y);
        cameraBlock(s, y, "ShedPostCameraBlock", foot + Vec3(0, kShedPostHeight * 0.5f, 0),
                    {2 * kShedPostRadius, kShedPostHeight, 2 * kShedPostRadius});
        staticPost(s, y, "ShedPostCollider", foot, kShedPostRadius, kShedPostHeight);
    }
    // Whatever stands as a barrier stops a vehicle: the shed's posts, the bales, the fence.
    // The bales in the yard's far corner, off every way to the barn, the silo and the fields.
    for (int i = 0; i < 6; ++i) {
        const Vec3 at(-41.2f + (i % 3) * 1.6f, 0, -44.0f + (i / 3) * 1.5f);
        AddModel(s, y, "HayBale", HayBale(), at);
        staticBox(s, y, "HayBaleCollider", at + Vec3(0, 0.7f, 0), {1.2f, 1.4f, 1.4f});
    }
    // Fence around the yard with an opening toward the road.
    for (int i = 0; i < 7; ++i) {
        AddModel(s, y, "Fence", FenceSegment(10), {-38.0f + i * 10, 0, -46});
        staticBox(s, y, "FenceCollider", {-38.0f + i * 10, 0.6f, -46}, {10.0f, 1.2f, 0.3f});
        AddModel(s, y, "Fence", FenceSegment(10), {-43, 0, -41.0f + i * 10}, {0, 90, 0});
        staticBox(s, y, "FenceCollider", {-43, 0.6f, -41.0f + i * 10}, {0.3f, 1.2f, 10.0f});
    }

    SceneObject* trees = s.CreateObject("Trees", w);
    for (int i = 0; i < 60; ++i) {
        const float a = i * 2.39996f, r = 90.0f + hash(i, 7) * 120.0f;
        const Vec3 p(std::cos(a) * r, 0, std::sin(a) * r);
        // Keep the roads, the field with its headlands and the way to town clear.
        if (std::fabs(p.x - 30.0f) < 10.0f) continue;
        if (p.x > 10.0f && p.x < 115.0f && p.z > 25.0f && p.z < 140.0f) continue;
        if (p.z > 145.0f && p.z < 180.0f && p.x > 20.0f) continue;
        const float h = std::max(1.0f, std::round(6.0f + hash(i, 3) * 5.0f)), yaw = hash(i, 1) * 360.0f;
        SceneObject* tree = AddModel(s, &trees->transform(), "Tree", Tree(h, i), p, {0, yaw, 0});
        // The trunk, and the crown's four balls (0.6 m off the trunk, 0.22 of the height across,
        // from 0.6 to 0.84 of the height up) in one box turned with the tree.
        const float crown = 2.0f * (0.6f + 0.22f * h);
        cameraBlock(s, &tree->transform(), "TrunkCameraBlock", p + Vec3(0, h * 0.25f, 0), {0.5f, h * 0.5f, 0.5f}, yaw);
        cameraBlock(s, &tree->transform(), "CrownCameraBlock", p + Vec3(0, h * 0.72f, 0), {crown, h * 0.68f, crown}, yaw);
        staticPost(s, &tree->transform(), "TrunkCollider", p, kTrunkRadius, h * 0.5f);
    }

    SceneObject* town = s.CreateObject("Town", w);
    AddModel(s, &town->transform(), "Market", Market(), {270, 0, 175});
    staticBox(s, &town->transform(), "MarketCollider", {270, 2.5f, 175}, {14, 5, 8});
    // The walls, the roof and the awning over the front.
    cameraBlock(s, &town->transform(), "MarketCameraBlock", {270, 2.75f, 175.6f}, {14.4f, 5.5f, 9.6f});
    AddModel(s, &town->transform(), "AnimalPen", AnimalPen(), {220, 0, 185});
    // The pen's rails and its shelter.
    for (float side : {-5.0f, 5.0f}) {
        staticBox(s, &town->transform(), "PenRailCollider", {220, 0.6f, 185 + side}, {10.0f, 1.2f, 0.3f});
        staticBox(s, &town->transform(), "PenRailCollider", {220 + side, 0.6f, 185}, {0.3f, 1.2f, 10.0f});
    }
    staticBox(s, &town->transform(), "PenShelterCollider", {223, 1.6f, 182}, {3.0f, 3.2f, 3.0f});
    cameraBlock(s, &town->transform(), "PenShelterCameraBlock", {223, 1.65f, 182}, {3.2f, 3.3f, 3.2f});
    // None of the farm's scenery moves: a few merged meshes draw it.
    CombineStaticRenderers(s, *w);
}

}  // namespace hm::content

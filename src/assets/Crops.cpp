/*
 * Builds crop fields from generated meshes and textures: boxes and cylinders are merged into one
 * mesh per patch of plants, and a noise function supplies jitter, plant variation and ground
 * patterns. BuildCropLooks combines these with the palette colours into a material and an inactive
 * template object per crop state. BuildField then lays out a grid of patches using those looks, so
 * they have to be built first. Near and far versions of a stand repeat the same grid, seed and
 * size numbers in separate places, so change them together.
 */
#include "assets/Crops.h"

#include <cmath>
#include <map>
#include <optional>

#include "assets/Models.h"
#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "loaders/CropPalette.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/base/Texture.h"

namespace hm::content {

namespace {

// Hashes a cell and a seed to a repeatable value from 0 to 1, both ends included. The arithmetic
// is unsigned because the products overflow and must wrap; in signed ints that would be undefined.
float noise(int x, int y, int seed) {
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ static_cast<unsigned>(seed) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// Faces of a box part: plants are many, so each box keeps only the faces that can show (a stem's
// underside sits on the ground and its top inside its ear; a leaf shows from above or below).
enum Faces { kSides = 1, kTop = 2, kBottom = 4, kUpright = kSides | kTop, kFlat = kTop | kBottom };

// Copies the chosen faces out of the standard box once per mask and returns the kept mesh after
// that. The map never moves its elements, so a returned reference stays valid as other masks are
// added.
const Mesh& boxPart(int faces) {
    static std::map<int, MeshPtr> made;
    MeshPtr& part = made[faces];
    if (part) return *part;
    const MeshPtr box = MeshBuilder::Box();
    part = std::make_shared<Mesh>("BoxPart");
    // Maps an old vertex index to its new one, -1 while not yet copied, so a corner used by
    // several triangles is added once.
    std::vector<int> remap(box->vertices.size(), -1);
    for (size_t i = 0; i + 2 < box->indices.size(); i += 3) {
        // The first corner's normal decides for the whole triangle. With kUpright (3), a normal of
        // (0, -1, 0) picks kBottom (4); 3 & 4 is 0, so the triangle is dropped.
        const float ny = box->normals[box->indices[i]].y;
        if (!(faces & (ny > 0.5f ? kTop : ny < -0.5f ? kBottom : kSides))) continue;
        for (size_t k = 0; k < 3; ++k) {
            const std::uint32_t v = box->indices[i + k];
            if (remap[v] < 0) {
                remap[v] = static_cast<int>(part->vertices.size());
                part->vertices.push_back(box->vertices[v]);
                part->normals.push_back(box->normals[v]);
                // uv and colours may be shorter than the vertex list; the checks skip them then
                // instead of reading past the end.
                if (v < box->uv.size()) part->uv.push_back(box->uv[v]);
                if (v < box->colors.size()) part->colors.push_back(box->colors[v]);
            }
            part->indices.push_back(static_cast<std::uint32_t>(remap[v]));
        }
    }
    part->RecalculateBounds();
    return *part;
}

// The size is applied as a scale and center is the middle of the part, so a box standing on the
// ground needs y at half its height. Angles are in degrees.
void addBox(ModelBuilder& m, const Vec3& center, const Vec3& size, const Color& color, int faces,
            const Vec3& euler = Vec3(0.0f)) {
    m.Add(boxPart(faces), Trs(center, QuatFromEuler(euler), size), color);
}

// Ground textures: one tile per patch, rows running along the patch's z.
MaterialPtr ground(const std::string& name, const GroundLook& g, int seed) {
    const float rows = static_cast<float>(g.rows), rowContrast = g.rowContrast;
    const Color a = g.dark, b = g.light;
    auto tex = Texture2D::Generate(128, 128, [=](float u, float v) {
        const int x = static_cast<int>(u * 128), y = static_cast<int>(v * 128);
        // Fine grain plus blocks of 4 by 4 texels; the weights add up to 1, so n stays within 0 to
        // 1 for the Lerp.
        float n = noise(x, y, seed) * 0.6f + noise(x / 4, y / 4, seed + 1) * 0.4f;
        if (rows > 0) {
            // One full sine wave per row across u, so a whole number of rows joins up at the
            // tile's edge. With contrast 0.25, n = 0.4 on a crest (r = 1) becomes 0.3 + 0.25 =
            // 0.55.
            const float r = 0.5f + 0.5f * std::sin(u * rows * 6.28318f);
            n = n * (1.0f - rowContrast) + r * rowContrast;
        }
        return Color::Lerp(a, b, n);
    });
    auto m = Material::Create(name, Color::white());
    m->setMainTexture(tex);
    return m;
}

// Both crops and all their states share this one material; the colours are given to the mesh parts
// instead, so a change here shows on every plant.
MaterialPtr plantMaterial() {
    static MaterialPtr m = Material::Create("Plants", Color::white());
    return m;
}

// Without a mesh the object stays bare. Without a far mesh, as for clods and furrows, farMesh is
// left null.
SceneObject* asset(Scene& s, Transform* parent, const std::string& name, MeshPtr mesh, MeshPtr far = nullptr) {
    SceneObject* o = s.CreateObject(name, parent);
    if (mesh) {
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->setSharedMaterial(plantMaterial());
        r->castShadows = false;
        // Plants are most of a view's triangles: far fields show their ground alone, and past
        // a few patches each row of plants is one strip (a stem a pixel wide shows no gaps).
        r->drawDistance = 150.0f;
        r->farMesh = std::move(far);
        r->farDistance = kCropFarDistance;
    }
    return o;
}

// One strip per row of plants, as long as the patch: the coarse shape of a patch seen from afar.
struct Strip {
    // base is the height of the strip's underside, which lets one strip sit on top of another.
    float height, width, base;
    Color color;
};
ModelBuilder& addStrips(ModelBuilder& m, int rowCount, std::initializer_list<Strip> parts) {
    for (int r = 0; r < rowCount; ++r) {
        // Centre of row r with the patch centred on 0: 4 rows on 6 m give -2.25, -0.75, 0.75 and
        // 2.25. The rows template starts from the same formula, so strips lie where the plants
        // stand.
        const float x = -kPatchSize * 0.5f + (r + 0.5f) * kPatchSize / rowCount;
        for (const Strip& p : parts)
            addBox(m, {x, p.base + p.height * 0.5f, 0}, {p.width, p.height, kPatchSize * 0.96f}, p.color, kUpright);
    }
    return m;
}
MeshPtr strips(const std::string& name, int rowCount, std::initializer_list<Strip> parts) {
    ModelBuilder m;
    return addStrips(m, rowCount, parts).Build(name);
}

// Plants in rows across one patch (x across, rows along z), jittered so fields do not look tiled.
template <class F>
MeshPtr rows(const std::string& name, int rowCount, int perRow, int seed, F&& plant) {
    ModelBuilder m;
    const float half = kPatchSize * 0.5f;
    for (int r = 0; r < rowCount; ++r)
        for (int i = 0; i < perRow; ++i) {
            // Jitter is at most 0.075 m across the row and 0.15 m along it. It depends only on
            // row, index and seed, so two calls with equal counts and seed put their plants on the
            // same spots.
            const float x = -half + (r + 0.5f) * kPatchSize / rowCount + (noise(r, i, seed) - 0.5f) * 0.15f;
            const float z = -half + (i + 0.5f) * kPatchSize / perRow + (noise(i, r, seed) - 0.5f) * 0.3f;
            plant(m, Vec3(x, 0, z), noise(r * 7, i * 3, seed));
        }
    return m.Build(name);
}

MeshPtr cornStalks() {
    return rows("RipeCorn", 4, 6, 11, [](ModelBuilder& m, Vec3 p, float n) {
        const float h = 2.0f + n * 0.5f;
        m.AddCylinder(p + Vec3(0, h * 0.5f, 0), 0.045f, h, Color::Hex(0x9aa53a), 0, {0, 0, 0}, 5);
        // Leaves change sides as they climb: k = 0, 1, 2 gives x offsets -0.25, 0.25, -0.25 at
        // 0.6, 1.05 and 1.5 m, each turned 60 degrees further.
        for (int k = 0; k < 3; ++k)
            addBox(m, p + Vec3(0.25f * (k % 2 ? 1 : -1), 0.6f + k * 0.45f, 0), {0.5f, 0.03f, 0.14f},
                   Color::Hex(0x7c9a35), kFlat, {0, n * 90.0f + k * 60.0f, (k % 2 ? -25.0f : 25.0f)});
        m.AddCylinder(p + Vec3(0.08f, h * 0.62f, 0), 0.07f, 0.32f, Color::Hex(0xe8c547), 0, {0, 0, 20}, 6);
        // Centred at h + 0.12 and 0.3 high, this piece starts 0.03 m below the stalk's top, so no
        // gap opens between them.
        addBox(m, p + Vec3(0, h + 0.12f, 0), {0.04f, 0.3f, 0.04f}, Color::Hex(0xc9a25a), kUpright);
    });
}

MeshPtr wheatStand() {
    return rows("RipeWheat", 10, 12, 5, [](ModelBuilder& m, Vec3 p, float n) {
        const float h = 0.85f + n * 0.2f;
        const Color stem = Color::Lerp(Color::Hex(0xd6b04a), Color::Hex(0xe6c765), n);
        // The stem is open at the top, so the ear has to cover its end: it spans h - 0.02 to h +
        // 0.18. The lean is at most 5 degrees either way.
        addBox(m, p + Vec3(0, h * 0.5f, 0), {0.05f, h, 0.05f}, stem, kSides, {0, n * 180.0f, (n - 0.5f) * 10.0f});
        addBox(m, p + Vec3(0, h + 0.08f, 0), {0.09f, 0.2f, 0.09f}, Color::Hex(0xc99a35), kUpright, {0, n * 90.0f, 0});
    });
}

// From afar a stalk is a stick with one leaf and its ear, where the near one stands.
MeshPtr cornStalksFar() {
    // Counts, seed 11 and the formula for h must equal those in cornStalks, or stalks would jump
    // when the mesh switches. The one leaf is the near stalk's k = 1, at 0.6 + 0.45 = 1.05 m with
    // the same turn.
    return rows("RipeCornFar", 4, 6, 11, [](ModelBuilder& m, Vec3 p, float n) {
        const float h = 2.0f + n * 0.5f;
        addBox(m, p + Vec3(0, h * 0.5f, 0), {0.08f, h, 0.08f}, Color::Hex(0x9aa53a), kSides, {0, n * 90.0f, 0});
        addBox(m, p + Vec3(0, 1.05f, 0), {0.9f, 0.03f, 0.16f}, Color::Hex(0x7c9a35), kFlat, {0, n * 90.0f + 60.0f, 0});
        addBox(m, p + Vec3(0.08f, h * 0.62f, 0), {0.12f, 0.32f, 0.12f}, Color::Hex(0xe8c547), kSides, {0, 0, 20});
    });
}

// Far wheat is a close stand whose tops hide the ground: each row one slab, heights varied.
MeshPtr wheatStandFar() {
    ModelBuilder m;
    constexpr int kRows = 10;
    for (int r = 0; r < kRows; ++r) {
        const float x = -kPatchSize * 0.5f + (r + 0.5f) * kPatchSize / kRows;
        const float n = noise(r, 0, 5);
        const float h = 0.95f + n * 0.06f;
        const Color c = Color::Lerp(Color::Hex(0xc99a35), Color::Hex(0xdcbb55), noise(r, 1, 5));
        // Slabs 0.6 m wide at 0.6 m spacing touch each other, and they run the full patch length,
        // so no ground shows between rows or towards the next patch along z.
        addBox(m, {x, h * 0.5f, 0}, {kPatchSize / kRows, h, kPatchSize}, c, kUpright);
    }
    return m.Build("RipeWheatFar");
}

MeshPtr stubble(bool corn, Color stalk) {
    // The counts match the ripe stand, but seed 3 gives a different jitter. Heights run from 0.25
    // to 0.35 m for corn and 0.12 to 0.18 m for wheat.
    return rows(corn ? "CornStubble" : "WheatStubble", corn ? 4 : 10, corn ? 6 : 12, 3, [corn, stalk](ModelBuilder& m, Vec3 p, float n) {
        const float h = corn ? 0.25f + n * 0.1f : 0.12f + n * 0.06f;
        addBox(m, p + Vec3(0, h * 0.5f, 0), {corn ? 0.08f : 0.04f, h, corn ? 0.08f : 0.04f}, stalk, kUpright, {0, n * 90.0f, 0});
    });
}

MeshPtr clods(Color clod) {
    return rows("Clods", 5, 5, 9, [clod](ModelBuilder& m, Vec3 p, float n) {
        // n serves twice: places at 0.5 or more stay empty, and the rest turn by n * 360, which is
        // under 180 degrees and still covers each way a box can lie.
        if (n < 0.5f) addBox(m, p + Vec3(0, 0.04f, 0), {0.18f, 0.08f, 0.14f}, clod, kUpright, {0, n * 360, 0});
    });
}

MeshPtr furrows(Color ridge) {
    ModelBuilder m;
    for (int r = 0; r < 8; ++r) {
        const float x = -kPatchSize * 0.5f + (r + 0.5f) * kPatchSize / 8;
        // Ridges 0.32 m wide every 0.75 m leave 0.43 m of ground between them, and their full
        // length lets them run on into the next patch along z.
        addBox(m, {x, 0.06f, 0}, {0.32f, 0.12f, kPatchSize}, ridge, kUpright);
    }
    return m.Build("Furrows");
}

MeshPtr seedRows(bool corn, Color ridge) {
    ModelBuilder m;
    for (int r = 0; r < 8; ++r) {
        const float x = -kPatchSize * 0.5f + (r + 0.5f) * kPatchSize / 8;
        addBox(m, {x, 0.05f, 0}, {0.28f, 0.1f, kPatchSize}, ridge, kUpright);
        for (int i = 0; i < (corn ? 6 : 12); ++i) {
            const float z = -kPatchSize * 0.5f + (i + 0.5f) * kPatchSize / (corn ? 6 : 12);
            // Centred at 0.14 and 0.08 high, a sprout starts at 0.10, exactly the ridge's top. The
            // SeedRowsFar strips in BuildCropLooks repeat these sizes and must follow any change.
            addBox(m, {x, 0.14f, z}, {0.05f, 0.08f, 0.05f}, Color::Hex(0x8bc34a), kUpright);
        }
    }
    return m.Build("SeedRows");
}

// The noise arguments are fixed, so near and far meshes of both crops get the same five puddles
// and none shifts when the mesh switches.
void addPuddles(ModelBuilder& m, Color water) {
    for (int k = 0; k < 5; ++k)
        addBox(m, {(noise(k, 1, 4) - 0.5f) * 5.0f, 0.015f, (noise(k, 2, 4) - 0.5f) * 5.0f},
               {0.8f + noise(k, 3, 4), 0.01f, 0.6f + noise(k, 5, 4)}, water, kTop);
}

// Sprouts in rows; with `puddles` set, standing water between them in that colour.
MeshPtr sprouts(bool corn, const std::optional<Color>& puddles) {
    ModelBuilder m;
    for (int r = 0; r < 8; ++r) {
        const float x = -kPatchSize * 0.5f + (r + 0.5f) * kPatchSize / 8;
        for (int i = 0; i < (corn ? 6 : 12); ++i) {
            const float z = -kPatchSize * 0.5f + (i + 0.5f) * kPatchSize / (corn ? 6 : 12);
            const float h = corn ? 0.35f : 0.22f;
            addBox(m, {x, h * 0.5f, z}, {0.04f, h, 0.04f}, Color::Hex(0x66a83a), kUpright);
            addBox(m, {x + 0.06f, h * 0.8f, z}, {0.14f, 0.02f, 0.05f}, Color::Hex(0x7cc049), kFlat, {0, 0, 20});
        }
    }
    if (puddles) addPuddles(m, *puddles);
    return m.Build(puddles ? "WetSprouts" : "Sprouts");
}

MeshPtr sproutsFar(bool corn, const std::optional<Color>& puddles) {
    ModelBuilder m;
    // Strip heights equal those of the near sprouts, on the same eight row centres.
    addStrips(m, 8, {{corn ? 0.35f : 0.22f, 0.06f, 0.0f, Color::Hex(0x6fb23f)}});
    if (puddles) addPuddles(m, *puddles);
    return m.Build(puddles ? "WetSproutsFar" : "SproutsFar");
}

// A low drifting mist over a sprayed patch.
void addMist(Scene& s, SceneObject* o, Color tint) {
    SceneObject* mist = s.CreateObject("Mist", &o->transform());
    mist->transform().setLocalPosition({0, 0.4f, 0});
    // Turning by -90 degrees about x points the box's 0.3 m side upwards, so the mist forms a flat
    // layer over the whole patch.
    mist->transform().setLocalEulerAngles({-90, 0, 0});
    auto* ps = mist->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Box;
    ps->shapeBox = {kPatchSize, kPatchSize, 0.3f};
    ps->startSpeed = {0.05f, 0.2f};
    ps->startLifetime = {2.0f, 3.5f};
    ps->startSize = {0.8f, 1.4f};
    ps->startColor = Color(tint.r, tint.g, tint.b, 0.22f);
    ps->rateOverTime = 6.0f;
    // Six a second, living at most 3.5 s, makes about 21 at once, just under this cap; raise it
    // along with the rate or lifetime.
    ps->maxParticles = 24;
}

}  // namespace

CropLooks BuildCropLooks(Scene& s) {
    SceneObject* assets = s.CreateObject("CropAssets");
    // Switched off before the templates are added, so they neither draw nor emit mist where they
    // are stored.
    assets->SetActive(false);
    Transform* a = &assets->transform();

    auto make = [&](bool corn) {
        const std::string crop = corn ? "Corn" : "Wheat";
        const CropPalette& colours = corn ? CropPalettes::Corn() : CropPalettes::Wheat();
        auto look = [&](CropStatus st) -> const StateLook& { return colours.of(st); };
        // A state with no marks colour in the palette falls back to black.
        auto marks = [&](CropStatus st) { return look(st).marks.value_or(Color::black()); };
        // Each state's ground from the palette, a texture of its own noise.
        auto groundOf = [&](CropStatus st, const char* name) {
            // The state's number shifts the seed and wheat adds 10, so the two crops get different
            // patterns in the same state.
            return ground(crop + name, look(st).ground, 1 + static_cast<int>(st) + (corn ? 0 : 10));
        };
        auto p = std::make_shared<Field_Properties>();
        MeshPtr ripeFar = corn ? cornStalksFar() : wheatStandFar();
        const Color stalk = marks(CropStatus::Cultivated);
        // The far heights, 0.3 and 0.15 m, are the middles of the ranges used in stubble.
        MeshPtr stubbleFar = strips(crop + "StubbleFar", corn ? 4 : 10, {{corn ? 0.3f : 0.15f, corn ? 0.1f : 0.06f, 0.0f, stalk}});
        p->ripedLand = {groundOf(CropStatus::Riped, "Ground"),
                        asset(s, a, crop + "Ripe", corn ? cornStalks() : wheatStand(), ripeFar)};
        p->cultivatedLand = {groundOf(CropStatus::Cultivated, "StubbleGround"),
                             asset(s, a, crop + "Stubble", stubble(corn, stalk), stubbleFar)};
        p->clearedLand = {groundOf(CropStatus::Plained, "BareLand"), asset(s, a, crop + "Cleared", clods(marks(CropStatus::Plained)))};
        p->plowedLand = {groundOf(CropStatus::Plowed, "PlowedLand"), asset(s, a, crop + "Plowed", furrows(marks(CropStatus::Plowed)))};
        const Color seedRidge = marks(CropStatus::SowedSeeds);
        p->seededLand = {groundOf(CropStatus::SowedSeeds, "SeededLand"),
                         asset(s, a, crop + "Seeded", seedRows(corn, seedRidge),
                               strips("SeedRowsFar", 8, {{0.1f, 0.28f, 0.0f, seedRidge}, {0.08f, 0.05f, 0.1f, Color::Hex(0x8bc34a)}}))};
        const Color water = marks(CropStatus::Waterd);
        p->wateredLand = {groundOf(CropStatus::Waterd, "WetLand"),
                          asset(s, a, crop + "Watered", sprouts(corn, water), sproutsFar(corn, water))};
        // This variable is the sprout template itself; addMist hangs the particles beneath it as a
        // child, so the two stay together.
        SceneObject* mist = asset(s, a, crop + "Sprayed", sprouts(corn, std::nullopt), sproutsFar(corn, std::nullopt));
        addMist(s, mist, marks(CropStatus::Pesticide_Sprayed));
        p->sprayedLand = {groundOf(CropStatus::Pesticide_Sprayed, "SprayedLand"), mist};
        return p;
    };
    return {make(false), make(true)};
}

// Position and angles are set in world terms, not relative to the parent. The look picked for the
// current level is dereferenced for each patch, so it must not be null.
Field_Controller* BuildField(Scene& s, Transform* parent, const FieldSpec& plan, const CropLooks& looks) {
    SceneObject* f = s.CreateObject(plan.name, parent);
    f->transform().setPosition(plan.center);
    f->transform().setEulerAngles({0, plan.yaw, 0});
    auto* field = f->AddComponent<Field_Controller>();
    field->fieldProperties = {looks.wheat, looks.corn};
    field->cropStatus = plan.state;
    field->OnStart = plan.onStart;
    field->patchSize = kPatchSize;
    // Made on the first call and shared by the patches of every field, so an edit to it would show
    // in all of them.
    static MeshPtr patchMesh = MeshBuilder::Plane(kPatchSize, kPatchSize, 1, 1, 1);
    const float w = plan.columns * kPatchSize, d = plan.rows * kPatchSize;
    // Patches row by row, so a pass along one row works neighbouring patches in order.
    for (int r = 0; r < plan.rows; ++r)
        for (int c = 0; c < plan.columns; ++c) {
            SceneObject* p = s.CreateObject("Patch", &f->transform());
            // Centres the grid on the field: 8 columns by 5 rows make 48 by 30 m, so the first
            // patch sits at x = -21, z = -12. The 0.03 m lift keeps it above ground at the field's
            // own height.
            p->transform().setLocalPosition({-w * 0.5f + (c + 0.5f) * kPatchSize, 0.03f, -d * 0.5f + (r + 0.5f) * kPatchSize});
            auto* mr = p->AddComponent<MeshRenderer>();
            mr->mesh = patchMesh;
            mr->castShadows = false;
            // Until the field shows its state, the patch shows the scene's one in the level's crop.
            const Field_Properties& start = GameManager::levels >= 11 ? *looks.wheat : *looks.corn;
            mr->setSharedMaterial(start.forState(plan.state)._material);
            // A low volume: the tools under the vehicle enter it, the wheels never see it.
            p->AddComponent<BoxCollider>(Vec3(kPatchSize * 0.9f, 1.0f, kPatchSize * 0.9f), Vec3(0, 0.5f, 0), true);
            // The trigger box added above is 5.4 m wide on a 6 m patch, which leaves 0.6 m between
            // neighbours, so a point is never in two patches at once.
            p->AddComponent<Crop_Entities>();
        }
    return field;
}

// The burst is returned switched off, so the caller has to activate it before anything is emitted.
SceneObject* BuildBurst(Scene& s, Transform* parent, const Color& color) {
    SceneObject* o = s.CreateObject("Burst", parent);
    o->transform().setLocalPosition({0, 0.3f, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Box;
    ps->shapeBox = {2.5f, 0.2f, 0.6f};
    ps->startSpeed = {0.8f, 2.0f};
    ps->startLifetime = {0.5f, 0.9f};
    ps->startSize = {0.15f, 0.35f};
    ps->startColor = color;
    ps->startColorAlt = Color::Lerp(color, Color::black(), 0.3f);
    ps->gravityModifier = 0.6f;
    ps->rateOverTime = 45.0f;
    // 45 a second for at most 0.9 s is about 41 particles alive, well below this cap.
    ps->maxParticles = 120;
    o->SetActive(false);
    return o;
}

}  // namespace hm::content

/*
 * Builds the game's meshes out of boxes, cylinders, cones and spheres with vertex colours, in
 * metres with y up and a vehicle's front toward +z. A vehicle comes as two meshes, body and paint,
 * both taken from vehicleParts so that they line up on one origin. Wheel and Tree keep what they
 * build and return shared meshes, while the other builders make a new mesh on each call. AddModel
 * places a finished mesh in the scene and falls back to the single ModelMaterial.
 */
#include "assets/Models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"

namespace hm::content {

namespace {
const Color kBlack = Color::Hex(0x1e1e1e);
const Color kDark = Color::Hex(0x33363a);
const Color kSteel = Color::Hex(0x8a9096);
const Color kGlass = Color::Hex(0x9fc7dd);
const Color kChrome = Color::Hex(0xd8dde2);
const Color kLamp = Color::Hex(0xfff2b0);
const Color kRed = Color::Hex(0xc62a24);
const Color kGreen = Color::Hex(0x2f8f3a);
const Color kYellow = Color::Hex(0xf2b51c);
const Color kWood = Color::Hex(0x8a5a33);
const Color kWhite = Color::Hex(0xf1efe8);

const Color kPaint = Color::white();

// Posts and glass go to `m`, the roof is painted (`p`).
void cab(ModelBuilder& m, ModelBuilder& p, const Vec3& c, const Vec3& size) {
    // c is the centre of the cab and size its full extent. The posts are moved in by 0.04, half
    // their thickness, so their outer faces end exactly at size.
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            m.AddBox(c + Vec3(sx * (hx - 0.04f), 0, sz * (hz - 0.04f)), {0.08f, size.y, 0.08f}, kBlack);
    // Raising the roof by half its own 0.12 thickness rests it on the post tops; it overhangs by
    // 0.06 on each side.
    p.AddBox(c + Vec3(0, size.y * 0.5f + 0.06f, 0), {size.x + 0.12f, 0.12f, size.z + 0.12f}, kPaint);
    // The glass is one block set 0.05 inside the outline. Being 0.3 shorter and raised by 0.1, it
    // ends 0.05 below the roof and starts 0.25 above the cab's base.
    m.AddBox(c + Vec3(0, 0.1f, 0), {size.x - 0.1f, size.y - 0.3f, size.z - 0.1f}, kGlass);
}
}  // namespace

MaterialPtr ModelMaterial() {
    // One instance serves every caller, so changing its colour or texture changes all models drawn
    // with it.
    static MaterialPtr m = Material::Create("Model", Color::white());
    return m;
}

// The painted panels go to `p` in white, so a paint scheme's material gives them their colour;
// everything else keeps its own colours in `m`.
void vehicleParts(VehicleKind kind, ModelBuilder& m, ModelBuilder& p) {
    switch (kind) {
        case VehicleKind::Tractor: {
            m.AddBox({0, 0.95f, 0.2f}, {0.7f, 0.45f, 3.2f}, kDark);          // frame rails
            p.AddBox({0, 1.35f, 1.05f}, {0.95f, 0.75f, 1.9f}, kPaint);         // hood
            p.AddBox({0, 1.72f, 1.05f}, {0.85f, 0.06f, 1.8f}, kPaint);         // hood top
            m.AddBox({0, 1.3f, 2.02f}, {0.9f, 0.65f, 0.06f}, kDark);         // grille
            for (float x : {-0.3f, 0.3f}) m.AddBox({x, 1.55f, 2.05f}, {0.18f, 0.12f, 0.04f}, kLamp);
            p.AddBox({0, 1.15f, -0.55f}, {1.0f, 0.6f, 1.3f}, kPaint);          // body under the cab
            // The cab spans y 1.55 to 2.95, so it starts just above the body under it, whose top
            // is at 1.45, and the fenders hide the gap from the sides.
            cab(m, p, {0, 2.25f, -0.7f}, {1.45f, 1.4f, 1.5f});
            m.AddBox({0, 1.75f, -0.95f}, {0.55f, 0.12f, 0.5f}, kBlack);      // seat
            m.AddCylinder({0, 2.0f, -0.25f}, 0.2f, 0.05f, kBlack, 0, {-30, 0, 0});  // steering wheel
            for (float x : {-0.9f, 0.9f}) {
                p.AddBox({x, 1.78f, -1.2f}, {0.56f, 0.1f, 1.7f}, kPaint);     // rear fenders
                p.AddBox({x, 1.2f, 1.35f}, {0.4f, 0.08f, 0.9f}, kPaint);      // front fenders
            }
            // The exhaust stands against the cab's front corner post, out of the driver's view.
            m.AddCylinder({0.7f, 2.45f, 0.14f}, 0.06f, 1.3f, kBlack);        // exhaust
            m.AddBox({0, 0.95f, -1.95f}, {0.5f, 0.25f, 0.3f}, kDark);        // hitch
            break;
        }
        case VehicleKind::WheatHarvester:
        case VehicleKind::CornHarvester: {
            const bool corn = kind == VehicleKind::CornHarvester;
            // The trim is the other harvester's factory colour: yellow on the green wheat machine,
            // green on the yellow corn machine. It goes to m, so a paint scheme leaves it as it
            // is.
            const Color trim = corn ? kGreen : kYellow;
            // The body covers y 1.0 to 3.0; the tank walls below are centred at 3.4 and 0.8 high,
            // so they stand directly on it.
            p.AddBox({0, 2.0f, -0.4f}, {2.6f, 2.0f, 4.8f}, kPaint);            // thresher body
            // The grain tank, open on top so the grain shows as it fills.
            for (float x : {-1.16f, 1.16f}) p.AddBox({x, 3.4f, -1.2f}, {0.08f, 0.8f, 2.8f}, kPaint);
            // At 2.4 m these end walls reach the outer faces of the side walls, 1.16 + 0.04 = 1.2
            // from the middle, which closes the corners.
            for (float z : {-2.56f, 0.16f}) p.AddBox({0, 3.4f, z}, {2.4f, 0.8f, 0.08f}, kPaint);
            for (float x : {-1.18f, 1.18f}) m.AddBox({x, 3.82f, -1.2f}, {0.12f, 0.06f, 2.84f}, trim);
            for (float z : {-2.58f, 0.18f}) m.AddBox({0, 3.82f, z}, {2.44f, 0.06f, 0.12f}, trim);
            // Lifted to 3.02 so that the dark floor lies over the body's painted top at 3.0 and
            // hides it.
            m.AddBox({0, 3.02f, -1.2f}, {2.3f, 0.04f, 2.7f}, kDark);         // tank floor
            // The grain elevator up the left side, ending in the spout over the tank.
            m.AddBox({-1.45f, 2.9f, 0.6f}, {0.3f, 2.4f, 0.3f}, trim);
            m.AddBox({-1.1f, 4.05f, 0.35f}, {0.9f, 0.22f, 0.22f}, trim, 0, {0, 35, -12});
            // The cab's front is at z 1.35 + 0.8 = 2.15; the lamps further down sit at 2.17 to
            // show on it.
            cab(m, p, {0, 3.65f, 1.35f}, {1.8f, 1.5f, 1.6f});
            p.AddBox({0, 1.4f, 2.2f}, {1.2f, 0.8f, 1.2f}, kPaint);             // feeder house
            m.AddBox({0, 1.1f, -2.95f}, {1.9f, 0.9f, 0.4f}, kDark);          // rear
            m.AddCylinder({1.6f, 3.4f, -0.6f}, 0.17f, 3.2f, trim, 0, {0, 0, 70});  // unloading auger
            m.AddBox({0, 2.3f, -2.82f}, {1.6f, 0.12f, 0.06f}, kRed);         // rear stripe
            for (float x : {-0.6f, 0.6f}) m.AddBox({x, 3.2f, 2.17f}, {0.2f, 0.1f, 0.04f}, kLamp);
            // The header across the front.
            m.AddBox({0, 0.75f, 3.4f}, {5.4f, 0.5f, 1.3f}, trim);
            m.AddBox({0, 1.05f, 2.85f}, {5.4f, 0.7f, 0.12f}, trim);
            if (corn) {
                for (int i = 0; i < 7; ++i) {
                    // Seven snouts from x -2.4 to 2.4, within the header's 2.7 to each side. A
                    // pitch of 0.8 less the cone's 0.6 width leaves 0.2 between them for the rows.
                    const float x = -2.4f + i * 0.8f;
                    p.AddCone({x, 0.7f, 3.5f}, 0.3f, 1.3f, kPaint, 0, {90, 0, 0}, 10);  // row snouts
                }
            } else {
                // The inner faces of these arms are at 2.65, which leaves 5.3 m between them, the
                // length of the shaft in HarvesterReel.
                for (float x : {-2.7f, 2.7f}) m.AddBox({x, 1.25f, 3.35f}, {0.1f, 0.5f, 1.1f}, kRed);  // reel arms
            }
            break;
        }
    }
}

// Both harvesters get the same mesh name although their trim and header differ, so the name does
// not tell them apart.
MeshPtr VehicleBody(VehicleKind kind) {
    ModelBuilder m, p;
    vehicleParts(kind, m, p);
    return m.Build(kind == VehicleKind::Tractor ? "TractorBody" : "HarvesterBody");
}

MeshPtr VehiclePaint(VehicleKind kind) {
    ModelBuilder m, p;
    vehicleParts(kind, m, p);
    return p.Build(kind == VehicleKind::Tractor ? "TractorPaint" : "HarvesterPaint");
}

Color FactoryColour(VehicleKind kind) {
    switch (kind) {
        case VehicleKind::Tractor: return kRed;
        case VehicleKind::WheatHarvester: return kGreen;
        case VehicleKind::CornHarvester: return kYellow;
    }
    // Reached when the value is none of the enumerators, as a cast from an integer can give.
    return kRed;
}

MeshPtr HarvesterReel() {
    ModelBuilder m;
    // Cylinders are built along y; the 90 degree turn about z lays the shaft along x, the axis the
    // reel spins on.
    m.AddCylinder({0, 0, 0}, 0.08f, 5.3f, kSteel, 0, {0, 0, 90}, 10);
    for (int i = 0; i < 6; ++i) {
        // Six bats 60 degrees apart. For i = 1 the bat is at y 0.476 and z 0.275, which is 0.55
        // from the shaft.
        const float a = i * 3.14159f / 3.0f;
        const Vec3 at(0, std::sin(a) * 0.55f, std::cos(a) * 0.55f);
        m.AddBox(at, {5.2f, 0.06f, 0.1f}, i % 2 ? kWhite : kRed);  // bats
        // A spoke is 0.55 long and centred halfway out, so it runs from the axis to the bat. The
        // turn by minus a points its z side along the radius; the opposite sign would set it
        // across.
        for (float x : {-2.4f, 0.0f, 2.4f})
            m.AddBox(at * 0.5f + Vec3(x, 0, 0), {0.06f, 0.06f, 0.55f}, kRed, 0, {-glm::degrees(a), 0, 0});  // spokes
        // Nine tines from x -2.4 to 2.4, centred 0.605 from the axis so that they stick out past
        // the bat.
        for (int k = 0; k < 9; ++k)  // tines
            m.AddBox(at * 1.1f + Vec3(-2.4f + k * 0.6f, 0, 0), {0.03f, 0.03f, 0.14f}, kDark, 0, {-glm::degrees(a), 0, 0});
    }
    return m.Build("Reel");
}

MeshPtr HeaderAuger() {
    ModelBuilder m;
    m.AddCylinder({0, 0, 0}, 0.2f, 5.0f, kSteel, 0, {0, 0, 90}, 12);
    // Flights winding toward the middle, so the turning shows.
    for (int k = 0; k < 16; ++k) {
        // Each plate moves 0.31 m along and 1.1 radians, about 63 degrees, round the tube. Sixteen
        // of them reach from x -2.35 to 2.30 in about 2.6 turns and stay within the 5 m tube.
        const float x = -2.35f + k * 0.31f, a = k * 1.1f;
        m.AddBox({x, std::sin(a) * 0.24f, std::cos(a) * 0.24f}, {0.05f, 0.09f, 0.22f}, kChrome, 0, {-glm::degrees(a), 0, 0});
    }
    return m.Build("Auger");
}

// The heap is sized to the harvester's tank, which is 2.24 by 2.64 m between its walls: 2.22 by
// 2.62 leaves 0.01 on each side. Its base is at y 0, so scaling on y lifts the top and keeps the
// bottom on the tank floor.
MeshPtr GrainHeap(bool corn) {
    ModelBuilder m;
    const Color a = corn ? Color::Hex(0xf0bf2c) : Color::Hex(0xd8b454);
    const Color b = corn ? Color::Hex(0xe2a521) : Color::Hex(0xc99d3e);
    // One metre high at scale 1, from its base up: the tank scales it on y.
    m.AddBox({0, 0.5f, 0}, {2.22f, 1.0f, 2.62f}, a);
    // The smaller block straddles the top face, so the heap peaks at 1.06 rather than 1.0 before
    // scaling.
    m.AddBox({0, 1.0f, -0.1f}, {1.6f, 0.12f, 1.9f}, b);
    return m.Build("Grain");
}

// Heights are the trolley's own, but z is measured from the bed's centre. ImplementModel puts that
// centre at z -2.0, so a load has to be shifted by as much to sit on it. A kind other than 0 or 1
// gives the sheep.
MeshPtr TrolleyLoadModel(int kind) {
    // On the trolley's bed (its box top at 1.65 m, 2.0 by 3.4 m inside), centred on the bed.
    ModelBuilder m;
    switch (kind) {
        case 0: {  // a heap of grain, mounded in the middle
            const Color a = Color::Hex(0xe8b82e), b = Color::Hex(0xd39f22);
            // Starts at 1.47, below the bed's top at 1.65, so no gap shows under the grain; 1.96
            // by 3.36 keeps it 0.02 inside the edges.
            m.AddBox({0, 1.62f, 0}, {1.96f, 0.3f, 3.36f}, a);
            m.AddBox({0, 1.86f, 0}, {1.5f, 0.22f, 2.7f}, b);
            m.AddSphere({0, 1.9f, 0}, 0.75f, a);
            break;
        }
        case 1: {  // crates of corn cobs, two by three
            const Color crate = Color::Hex(0xc08a4e), slat = Color::Hex(0x6b4426), cob = Color::Hex(0xf2c12e);
            for (float x : {-0.5f, 0.5f})
                for (float z : {-1.1f, 0.0f, 1.1f}) {
                    // A spacing of 1.1 leaves 0.12 between crates in a row, and the outermost
                    // sides end at x 0.94 and z 1.59, inside the bed.
                    m.AddBox({x, 1.8f, z}, {0.88f, 0.62f, 0.98f}, crate);
                    m.AddBox({x, 1.8f, z + 0.5f}, {0.9f, 0.1f, 0.02f}, slat);
                    // The cobs' top is at 2.16, 0.05 above the crate, while their underside sinks
                    // 0.01 into it.
                    m.AddBox({x, 2.13f, z}, {0.74f, 0.06f, 0.84f}, cob);
                }
            break;
        }
        default: {  // three sheep, heads toward the tractor
            const Color wool = Color::Hex(0xf3f0e6), face = Color::Hex(0x3a3330);
            for (float z : {-1.05f, 0.05f, 1.1f}) {
                // Sets the sheep off the centre line in turn: x is 0.3 for the rear one, -0.4 for
                // the middle one and 0.35 for the front one.
                const float x = z > 0.5f ? 0.35f : z < -0.5f ? 0.3f : -0.4f;
                m.AddBox({x, 2.0f, z}, {0.62f, 0.5f, 0.95f}, wool);
                m.AddBox({x, 2.15f, z + 0.6f}, {0.3f, 0.32f, 0.32f}, face);
                // The legs reach from 1.47 to 1.77, so they sink into the bed and overlap the
                // body, whose underside is at 1.75.
                for (float lx : {-0.2f, 0.2f})
                    for (float lz : {-0.32f, 0.32f}) m.AddBox({x + lx, 1.62f, z + lz}, {0.1f, 0.3f, 0.1f}, face);
            }
            break;
        }
    }
    return m.Build(kind == 0 ? "GrainLoad" : kind == 1 ? "CrateLoad" : "AnimalLoad");
}

MeshPtr Wheel(float radius, float width, const Color& rim) {
    // The wheels of one size and rim share a mesh: a vehicle's pairs draw as one batch.
    static std::map<std::tuple<float, float, float, float, float>, MeshPtr> made;
    // The key compares the floats exactly and leaves out the rim's alpha. The reference stays
    // valid because std::map does not move its entries.
    MeshPtr& cached = made[{radius, width, rim.r, rim.g, rim.b}];
    if (cached) return cached;
    ModelBuilder m;
    m.AddCylinder({0, 0, 0}, radius, width, kBlack, 0, {0, 0, 90}, 22);
    // Rim and hub are each a little wider than the part around them, so their end faces stand
    // proud by 0.01 and 0.03 and do not flicker against the tyre's.
    m.AddCylinder({0, 0, 0}, radius * 0.62f, width + 0.02f, rim, 0, {0, 0, 90}, 16);
    m.AddCylinder({0, 0, 0}, radius * 0.2f, width + 0.06f, kChrome, 0, {0, 0, 90}, 10);
    // Tread lugs make the turning visible.
    for (int i = 0; i < 10; ++i) {
        // Ten lugs 36 degrees apart, centred on the tread surface so that their outer part sticks
        // out.
        const float a = i * 6.28318f / 10.0f;
        m.AddBox({0, std::sin(a) * radius, std::cos(a) * radius}, {width * 1.02f, 0.08f, 0.12f}, kDark, 0,
                 {glm::degrees(a), 0, 0});
    }
    return cached = m.Build("Wheel");
}

// Returns string literals, so the caller has nothing to free; ImplementModel also uses them as
// mesh names.
const char* ImplementName(int t) {
    switch (t) {
        case 2: return "Watering Machine";
        case 3: return "Spraying Machine";
        case 4: return "Plowing Machine";
        case 5: return "Plaining Machine";
        case 6: return "Seeding Machine";
        case 7: return "Trolly";
        default: return "Implement";
    }
}

// The machine hangs behind the origin, toward -z, with the drawbar alone reaching forward, from z
// 0.15 to 2.05. A value outside 2 to 7 yields just that drawbar, named "Implement".
MeshPtr ImplementModel(int t) {
    ModelBuilder m;
    m.AddBox({0, 0.85f, 1.1f}, {0.22f, 0.18f, 1.9f}, kDark);  // drawbar up to the tractor's hitch
    switch (t) {
        case 2: {  // water tank with booms
            m.AddBox({0, 0.6f, -1.3f}, {1.6f, 0.2f, 2.6f}, kDark);
            m.AddCylinder({0, 1.35f, -1.3f}, 0.75f, 2.4f, Color::Hex(0x2d7fd0), 0, {90, 0, 0});
            m.AddBox({0, 0.55f, -2.7f}, {6.0f, 0.1f, 0.1f}, kSteel);
            // Nine nozzles from x -2.8 to 2.8, evenly placed under the 6 m boom.
            for (int i = 0; i < 9; ++i) m.AddBox({-2.8f + i * 0.7f, 0.4f, -2.7f}, {0.06f, 0.2f, 0.06f}, kChrome);
            for (float x : {-0.95f, 0.95f}) m.AddCylinder({x, 0.45f, -1.3f}, 0.45f, 0.3f, kBlack, 0, {0, 0, 90});
            break;
        }
        case 3: {  // sprayer
            m.AddBox({0, 0.6f, -1.2f}, {1.4f, 0.2f, 2.2f}, kDark);
            m.AddCylinder({0, 1.2f, -1.2f}, 0.6f, 1.4f, kYellow, 0, {0, 0, 0});
            // Centred on the cylinder's top at 1.9 with the same radius, the sphere gives the tank
            // a round dome.
            m.AddSphere({0, 1.9f, -1.2f}, 0.6f, kYellow);
            m.AddBox({0, 1.0f, -2.4f}, {8.0f, 0.12f, 0.12f}, kYellow);
            // Twelve nozzles span 11 * 0.7 = 7.7 m, from -3.85 to 3.85, on the 8 m boom.
            for (int i = 0; i < 12; ++i) m.AddBox({-3.85f + i * 0.7f, 0.85f, -2.4f}, {0.05f, 0.3f, 0.05f}, kDark);
            for (float x : {-0.85f, 0.85f}) m.AddCylinder({x, 0.45f, -1.2f}, 0.45f, 0.3f, kBlack, 0, {0, 0, 90});
            break;
        }
        case 4: {  // plow
            m.AddBox({0, 0.9f, -1.1f}, {0.25f, 0.25f, 2.4f}, kRed);
            m.AddBox({0, 0.9f, -0.3f}, {2.6f, 0.2f, 0.25f}, kRed);
            for (int i = 0; i < 4; ++i) {
                // Each share stands 0.7 further across and 0.45 further back than the one before,
                // from x -1.05, z -0.6 to x 1.05, z -1.95.
                const float x = -1.05f + i * 0.7f, z = -0.6f - i * 0.45f;
                m.AddBox({x, 0.6f, z}, {0.12f, 0.7f, 0.12f}, kDark);
                m.AddBox({x + 0.15f, 0.25f, z - 0.2f}, {0.55f, 0.35f, 0.06f}, kChrome, 0, {0, 35, 20});
            }
            break;
        }
        case 5: {  // clearing blade: a wide rotary cutter deck
            m.AddBox({0, 0.65f, -1.2f}, {3.0f, 0.35f, 1.8f}, Color::Hex(0xe06a1a));
            m.AddBox({0, 0.86f, -1.2f}, {2.8f, 0.08f, 1.6f}, kDark);
            m.AddCylinder({0, 1.05f, -1.2f}, 0.3f, 0.35f, kSteel);
            m.AddBox({0, 0.35f, -2.15f}, {3.1f, 0.25f, 0.12f}, kChrome);
            for (float x : {-1.3f, 1.3f}) m.AddCylinder({x, 0.3f, -2.0f}, 0.25f, 0.2f, kBlack, 0, {0, 0, 90});
            break;
        }
        case 6: {  // seeder: hopper over a row of disc openers
            m.AddBox({0, 0.55f, -1.2f}, {3.0f, 0.2f, 1.2f}, kDark);
            m.AddBox({0, 1.25f, -1.2f}, {2.8f, 0.9f, 0.9f}, Color::Hex(0x2a5db0));
            m.AddBox({0, 1.75f, -1.2f}, {2.9f, 0.1f, 1.0f}, kWhite);
            for (int i = 0; i < 8; ++i)
                m.AddCylinder({-1.3f + i * 0.37f, 0.3f, -1.5f}, 0.22f, 0.05f, kChrome, 0, {0, 0, 90}, 12);
            break;
        }
        case 7: {  // trolley
            m.AddBox({0, 0.75f, -2.0f}, {2.2f, 0.2f, 3.6f}, kDark);
            m.AddBox({0, 1.2f, -2.0f}, {2.2f, 0.7f, 3.6f}, kWood);
            // The inner block is solid and rises to 1.65, 0.1 above the wooden sides. Loads
            // therefore rest on it instead of sinking between walls, and TrolleyLoadModel's
            // heights depend on this top.
            m.AddBox({0, 1.3f, -2.0f}, {2.0f, 0.7f, 3.4f}, Color::Hex(0x6b4426));
            for (float x : {-1.2f, 1.2f}) m.AddCylinder({x, 0.55f, -2.0f}, 0.55f, 0.35f, kBlack, 0, {0, 0, 90});
            break;
        }
        default: break;
    }
    return m.Build(ImplementName(t));
}

MeshPtr Barn() {
    ModelBuilder m;
    m.AddBox({0, 3.0f, 0}, {12.0f, 6.0f, 16.0f}, Color::Hex(0xa8322a));
    // The sign s mirrors both place and tilt, so the two slabs rise toward the middle. Each runs
    // from about x 6.4, y 5.5 at the eave to x 0.2, y 9.9 near the ridge.
    for (float s : {-1.0f, 1.0f}) m.AddBox({s * 3.3f, 7.7f, 0}, {7.6f, 0.3f, 16.8f}, Color::Hex(0x4a4a4f), 0, {0, 0, -s * 35});
    m.AddBox({0, 6.6f, 0}, {10.0f, 1.6f, 15.9f}, Color::Hex(0xa8322a));
    m.AddBox({0, 2.6f, 8.02f}, {5.0f, 5.2f, 0.1f}, Color::Hex(0x7a231d));  // doors
    // Door, boards and braces sit at growing z, 8.02, 8.08 and 8.1, so that each layer shows in
    // front of the last.
    for (float x : {-2.5f, 0.0f, 2.5f}) m.AddBox({x, 2.6f, 8.08f}, {0.2f, 5.2f, 0.05f}, kWhite);
    m.AddBox({0, 5.25f, 8.08f}, {5.2f, 0.2f, 0.05f}, kWhite);
    for (float s : {-1.0f, 1.0f}) m.AddBox({s * 1.25f, 2.6f, 8.1f}, {3.2f, 0.16f, 0.04f}, kWhite, 0, {0, 0, s * 58});
    return m.Build("Barn");
}

MeshPtr Silo() {
    ModelBuilder m;
    m.AddCylinder({0, 6.0f, 0}, 2.6f, 12.0f, Color::Hex(0xb9bec4), 0, {0, 0, 0}, 28);
    // Bands at every 2 m from 2 to 10, 0.03 wider than the wall so that they stand out from it.
    for (int i = 1; i < 6; ++i) m.AddCylinder({0, i * 2.0f, 0}, 2.63f, 0.12f, Color::Hex(0x8c9399), 0, {0, 0, 0}, 28);
    m.AddCone({0, 12.0f, 0}, 2.75f, 1.6f, Color::Hex(0x9ea5ac), 0, {0, 0, 0}, 28);
    return m.Build("Silo");
}

// Six posts in the shed's own space; the y of each Vec2 holds z. Shed draws from this list, so a
// change here moves the drawn posts as well.
std::vector<Vec2> ShedPosts() {
    std::vector<Vec2> at;
    for (float x : {-7.0f, 0.0f, 7.0f})
        for (float z : {-3.5f, 3.5f}) at.push_back({x, z});
    return at;
}

MeshPtr Shed() {
    ModelBuilder m;
    for (const Vec2& p : ShedPosts())
        m.AddCylinder({p.x, kShedPostHeight * 0.5f, p.y}, kShedPostRadius, kShedPostHeight, kWood, 0, {0, 0, 0}, 12);
    m.AddBox({0, 4.6f, 0}, {15.0f, 0.25f, 8.4f}, Color::Hex(0x6f7a83), 0, {6, 0, 0});
    m.AddBox({0, 0.03f, 0}, {14.6f, 0.06f, 7.6f}, Color::Hex(0x8d8272));
    return m.Build("Shed");
}

MeshPtr FenceSegment(float length) {
    ModelBuilder m;
    // Two posts are the least, which also keeps the division by posts - 1 from being by zero. A
    // length of 10 gives 5 posts 2.5 apart, 6 gives 3 posts 3 apart, and 2 gives one at each end.
    const int posts = std::max(2, static_cast<int>(length / 2.5f) + 1);
    for (int i = 0; i < posts; ++i)
        m.AddBox({-length * 0.5f + length * i / (posts - 1), 0.6f, 0}, {0.14f, 1.2f, 0.14f}, Color::Hex(0x7b5234));
    for (float y : {0.45f, 0.95f}) m.AddBox({0, y, 0}, {length, 0.1f, 0.06f}, Color::Hex(0xa47a50));
    return m.Build("Fence");
}

MeshPtr Tree(float height, int seed) {
    // Trees of one colour pattern and whole-metre height share a mesh, so they draw in one
    // instanced batch (each stands at its own yaw, so the crown's turn adds nothing).
    seed = ((seed % 3) + 3) % 3;
    // Rounding comes before both the key and the geometry, so a request for 4.4 m is drawn, and
    // shared, as 4 m. Anything lower than 1 m becomes 1 m.
    height = std::max(1.0f, std::round(height));
    static std::map<std::pair<int, int>, MeshPtr> made;
    MeshPtr& cached = made[{seed, static_cast<int>(height)}];
    if (cached) return cached;
    ModelBuilder m;
    m.AddCylinder({0, height * 0.25f, 0}, kTrunkRadius, height * 0.5f, Color::Hex(0x6b4a2f), 0, {0, 0, 0}, 8);
    const Color leaves[] = {Color::Hex(0x3f7d32), Color::Hex(0x4b8f3a), Color::Hex(0x356b2b)};
    for (int i = 0; i < 4; ++i) {
        // The four crown balls stand a quarter turn apart, and the seed turns the set by 37
        // degrees per step. At height 5 their centres climb from 3.0 to 4.2 with a radius of 1.1,
        // which hides the trunk's top at 2.5.
        const float a = (seed * 37 + i * 90) * 3.14159f / 180.0f;
        m.AddSphere({std::cos(a) * 0.6f, height * (0.6f + 0.08f * i), std::sin(a) * 0.6f}, height * 0.22f,
                    leaves[(seed + i) % 3], 0, 6, 10);
    }
    return cached = m.Build("Tree");
}

MeshPtr HayBale() {
    ModelBuilder m;
    // Lying along x with its centre one radius up, the bale just touches the ground.
    m.AddCylinder({0, 0.7f, 0}, 0.7f, 1.2f, Color::Hex(0xd9b85c), 0, {0, 0, 90}, 16);
    m.AddCylinder({0, 0.7f, 0}, 0.5f, 1.22f, Color::Hex(0xc9a64c), 0, {0, 0, 90}, 16);
    return m.Build("HayBale");
}

MeshPtr Market() {
    ModelBuilder m;
    m.AddBox({0, 2.5f, 0}, {14.0f, 5.0f, 8.0f}, Color::Hex(0xe8dcc0));
    // Seven strips of 2 m centred from x -6 to 6 cover the full 14 m front, blue at both ends.
    for (int i = 0; i < 7; ++i)
        m.AddBox({-6.0f + i * 2.0f, 3.3f, 4.6f}, {2.0f, 0.1f, 1.6f}, i % 2 ? kWhite : Color::Hex(0x2f7fc1), 0,
                 {-15, 0, 0});
    m.AddBox({0, 5.2f, 0}, {14.4f, 0.4f, 8.4f}, Color::Hex(0x8a3b2b));
    m.AddBox({0, 1.4f, 4.02f}, {4.0f, 2.8f, 0.06f}, Color::Hex(0x5a4030));
    return m.Build("Market");
}

MeshPtr AnimalPen() {
    ModelBuilder m;
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 2 run along x at z 5 and -5; sides 1 and 3 run along z at x 5 and -5.
        const bool alongX = side % 2 == 0;
        const float off = (side < 2 ? 1.0f : -1.0f) * 5.0f;
        for (float y : {0.45f, 0.95f})
            m.AddBox(alongX ? Vec3(0, y, off) : Vec3(off, y, 0), alongX ? Vec3(10, 0.1f, 0.08f) : Vec3(0.08f, 0.1f, 10),
                     Color::Hex(0xa47a50));
    }
    m.AddBox({3.0f, 1.6f, -3.0f}, {3.0f, 3.2f, 3.0f}, Color::Hex(0x9c4a2e));
    return m.Build("AnimalPen");
}

SceneObject* AddModel(Scene& scene, Transform* parent, const std::string& name, MeshPtr mesh, const Vec3& pos,
                      const Vec3& euler, MaterialPtr material) {
    // Position and angles are relative to parent. Leaving the material null picks the shared one,
    // which suits meshes that carry their own vertex colours.
    SceneObject* o = scene.CreateObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalEulerAngles(euler);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->setSharedMaterial(material ? std::move(material) : ModelMaterial());
    return o;
}

}  // namespace hm::content

/*
 * Draws the machine button's pictures from signed distance shapes and gathers them, keyed by
 * machine name, in one table. Each shape function takes a point on a 128 by 128 canvas with y
 * growing upward and joins simple forms with Union; draw fills the shape in white and wraps it as
 * a sprite. MachineIcons does this on its first call and returns the same table afterwards, so
 * Sprites::Get has to be usable by then.
 */
#include "assets/MachineIcons.h"

#include <cmath>
#include <functional>
#include <string>

#include "farming/FarmTypes.h"
#include "platform/ui/SpriteCanvas.h"
#include "platform/ui/Sprites.h"

namespace hm::content {

namespace {
using namespace sdf;
constexpr int kSize = 128;

// The lambda copies a plain function pointer, so it stays valid whenever the canvas runs it.
SpritePtr draw(const std::string& name, float (*shape)(const Vec2&)) {
    return Sprite::Create(
        SpriteCanvas::Drawn(kSize, kSize, "machine_" + name, [shape](SpriteCanvas& c) { c.Fill(shape, Color::white()); }), {},
        Vec4(0.0f), 100.0f, "machine_" + name);
}

// A wide blade on two arms: clearing.
float blade(const Vec2& p) {
    // Box takes a centre and half extents: the blade's top edge is at 40 + 12 = 52, where both
    // arms start.
    float d = Box(p, {64, 40}, {52, 12}, 4);
    d = Union(d, Segment(p, {40, 52}, {52, 100}, 7));
    d = Union(d, Segment(p, {88, 52}, {76, 100}, 7));
    return Union(d, Segment(p, {46, 100}, {82, 100}, 7));
}

// Three shares on a beam: plowing.
float plow(const Vec2& p) {
    float d = Segment(p, {20, 96}, {108, 96}, 7);
    for (int i = 0; i < 3; ++i) {
        // The shares start at x 30, 64 and 98; the last tip reaches 120, still on the canvas.
        const float x = 30.0f + i * 34.0f;
        d = Union(d, Segment(p, {x, 96}, {x + 6, 58}, 6));
        d = Union(d, Polygon(p, {{x - 6, 62}, {x + 22, 30}, {x + 10, 62}}));
    }
    return d;
}

// A hopper dropping seeds: seeding.
float seeder(const Vec2& p) {
    float d = Polygon(p, {{22, 112}, {106, 112}, {80, 70}, {48, 70}});
    // Seeds fall at x 40, 64 and 88; i % 2 lowers the middle one from 44 to 32.
    for (int i = 0; i < 3; ++i) d = Union(d, Circle(p, {40.0f + i * 24.0f, 44.0f - (i % 2) * 12.0f}, 8));
    return d;
}

// A drop: watering.
float drop(const Vec2& p) {
    // At y 62 the circle is about 27.7 wide to each side, so the triangle's half base of 28 meets
    // it without a step.
    return Union(Circle(p, {64, 46}, 32), Polygon(p, {{64, 118}, {36, 62}, {92, 62}}));
}

// A nozzle with its fan of spray: spraying.
float sprayer(const Vec2& p) {
    float d = Box(p, {64, 100}, {12, 18}, 4);
    d = Union(d, Box(p, {64, 76}, {6, 8}, 2));
    for (int i = -2; i <= 2; ++i)
        for (int r = 0; r < 2; ++r) {
            // Five rays 22 degrees apart, from -134 to -46, each with a dot at 34 and a smaller
            // one at 56.
            const float a = glm::radians(-90.0f + i * 22.0f), len = 34.0f + r * 22.0f;
            d = Union(d, Circle(p, Vec2(64, 66) + Vec2(std::cos(a), std::sin(a)) * len, 6.0f - r));
        }
    return d;
}

// A trailer: the trolley.
float trolley(const Vec2& p) {
    float d = Box(p, {60, 66}, {44, 22}, 4);
    d = Union(d, Segment(p, {104, 52}, {122, 52}, 5));
    return Union(d, Union(Circle(p, {40, 34}, 16), Circle(p, {82, 34}, 16)));
}

// An ear of wheat: the wheat harvester.
float wheat(const Vec2& p) {
    float d = Segment(p, {64, 14}, {64, 110}, 4);
    for (int i = 0; i < 4; ++i) {
        const float y = 50.0f + i * 18.0f;
        d = Union(d, Segment(p, {64, y}, {46, y + 14}, 8));
        d = Union(d, Segment(p, {64, y}, {82, y + 14}, 8));
    }
    return d;
}

// A cob in its leaves: the corn harvester.
float corn(const Vec2& p) {
    // A corner radius equal to the half width of 18 rounds both ends fully.
    float cob = Box(p, {64, 72}, {18, 42}, 18);
    // The grooves are cut before the leaves are joined, or they would score the leaves too.
    for (int row = 0; row < 5; ++row) cob = Subtract(cob, Segment(p, {46, 44.0f + row * 14}, {82, 44.0f + row * 14}, 1.5f));
    float d = Union(cob, Polygon(p, {{40, 16}, {58, 40}, {44, 88}, {30, 40}}));
    return Union(d, Polygon(p, {{88, 16}, {98, 40}, {84, 88}, {70, 40}}));
}
}  // namespace

const std::vector<IconImages>& MachineIcons() {
    static const std::vector<IconImages> table = [] {
        std::vector<IconImages> t;
        // The keys come from MachineName; the short words given to draw only name the sprites, as
        // in "machine_clearing".
        t.push_back({MachineName(MachineType::Tractor), Sprites::Get("gear")});
        t.push_back({MachineName(MachineType::Plaining_Machine), draw("clearing", blade)});
        t.push_back({MachineName(MachineType::Plowing_Machine), draw("plowing", plow)});
        t.push_back({MachineName(MachineType::Seeding_Machine), draw("seeding", seeder)});
        t.push_back({MachineName(MachineType::Watering_Machine), draw("watering", drop)});
        t.push_back({MachineName(MachineType::Spraying_Machine), draw("spraying", sprayer)});
        t.push_back({MachineName(MachineType::Trolly), draw("trolley", trolley)});
        t.push_back({MachineName(MachineType::Harvestor_Wheat), draw("wheat", wheat)});
        t.push_back({MachineName(MachineType::Harvestor_Corn), draw("corn", corn)});
        return t;
    }();
    return table;
}

}  // namespace hm::content

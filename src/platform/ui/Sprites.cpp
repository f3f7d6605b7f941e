/*
 * Draws the interface's stock pictures in code and hands them out by name. Get looks in the cache
 * first, then in a table of maker functions, and stores what the maker returns. A maker sets up
 * the sprite's size and border at once but passes its drawing on as a function, which SpriteCanvas
 * runs when the pixels are wanted. Most shapes are white so that an Image's colour can tint them;
 * a few, such as the coin and the gold star, carry their own colours. Shapes are signed distances,
 * negative inside, so subtracting a number grows a shape and max cuts it.
 */
#include "platform/ui/Sprites.h"

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <map>
#include <spdlog/spdlog.h>

#include "platform/ui/SpriteCanvas.h"

namespace hm::Sprites {

namespace {

using namespace hm::sdf;
// The side of an icon in pixels. Many shapes below use plain coordinates for a 128 pixel square,
// so changing this alone would move the centre and the mirrored arrows but not rescale the rest.
constexpr float kIcon = 128.0f;
const Vec2 kC(kIcon * 0.5f);

// Drawn when first shown or read: most sprites of a screen sit on panels that are not up.
SpritePtr make(int w, int h, const std::string& name, std::function<void(SpriteCanvas&)> draw, Vec4 border = Vec4(0.0f),
               float ppu = 100.0f) {
    // The empty rect selects the whole texture. Since draw runs after this call has returned, it
    // must capture what it needs by value, as the makers here do with size, r and width.
    return Sprite::Create(SpriteCanvas::Drawn(w, h, name, std::move(draw)), {}, border, ppu, name);
}

// A rounded box of `size` pixels with corner `r`, sliced at its corners. Drawn at twice the
// density so corners stay smooth on high-resolution screens.
SpritePtr roundedPanel(const std::string& name, float r, bool button) {
    // For r = 36 the picture is 88 pixels wide with 40 pixel borders, which leaves 8 pixels in the
    // middle to stretch. At 200 pixels per unit setting it measures 44 canvas units.
    const int size = static_cast<int>(r * 2.0f + 16.0f);
    const float b = r + 4.0f;
    return make(size, size, name, [size, r, button](SpriteCanvas& c) {
        const Vec2 ctr = c.center();
        // Two pixels stay clear around the box so its anti-aliased edge is not cut off. The corner
        // then ends at r + 2, inside the r + 4 border, and does not stretch.
        const Vec2 half(static_cast<float>(size) * 0.5f - 2.0f);
        if (button) {
            // A darker lip under the face gives the press-me depth of a mobile button.
            c.Fill([&](const Vec2& p) { return Box(p, ctr - Vec2(0, 1.5f), half - Vec2(0, 1.5f), r); }, Color(0.70f, 0.70f, 0.70f));
            // Drawn after the lip so it covers all but the bottom. For r = 30 the lip spans y 2 to
            // 71 and the face y 8 to 74, so 6 pixels of lip show below.
            c.FillGradient([&](const Vec2& p) { return Box(p, ctr + Vec2(0, 3.0f), half - Vec2(0, 3.0f), r); },
                           Color(1, 1, 1), Color(0.88f, 0.88f, 0.88f));
            // A soft highlight along the top edge.
            c.FillSoft([&](const Vec2& p) { return Box(p, ctr + Vec2(0, half.y - r * 0.55f), Vec2(half.x - r * 0.8f, r * 0.25f), r * 0.25f); },
                       Color(1, 1, 1, 0.5f), 4.0f);
        } else {
            c.Fill([&](const Vec2& p) { return Box(p, ctr, half, r); }, Color::white());
        }
    }, Vec4(b), 200.0f);
}

SpritePtr outline(const std::string& name, float r, float width) {
    const int size = static_cast<int>(r * 2.0f + 16.0f);
    return make(size, size, name, [size, r, width](SpriteCanvas& c) {
        const Vec2 ctr = c.center();
        const Vec2 half(static_cast<float>(size) * 0.5f - 2.0f);
        // The absolute distance turns the box's edge into a band. The box is first shrunk by half
        // the width so the band grows back to the full outline: with r = 36 and width 6 the band
        // runs from 36 to 42 pixels off centre, and its outer edge matches the "panel" sprite.
        c.Fill([&](const Vec2& p) { return std::fabs(Box(p, ctr, half - Vec2(width * 0.5f), r - width * 0.5f)) - width * 0.5f; },
               Color::white());
    }, Vec4(r + 4.0f), 200.0f);
}

SpritePtr shadow(const std::string& name) {
    // A soft drop shadow: place it a little larger than the panel and a little lower.
    const int size = 128;
    // Borders of 60 on a 128 pixel picture leave 8 pixels to stretch, so nearly all of the soft
    // edge lies in the parts that keep their size. The box itself ends 44 pixels short of each
    // side to give the blur room.
    return make(size, size, name, [](SpriteCanvas& c) {
        c.FillSoft([&](const Vec2& p) { return Box(p, c.center(), Vec2(20.0f), 16.0f); }, Color(0, 0, 0, 0.40f), 80.0f);
    }, Vec4(60.0f), 200.0f);
}

// No border and the default density, so an icon's natural size is 128 canvas units.
SpritePtr icon(const std::string& name, std::function<void(SpriteCanvas&)> draw) {
    return make(static_cast<int>(kIcon), static_cast<int>(kIcon), name, std::move(draw));
}

// Counter-clockwise, as y points up: {18, 0} turned by 90 degrees becomes {0, 18}.
Vec2 rot(const Vec2& v, float deg) {
    const float a = glm::radians(deg), cs = std::cos(a), sn = std::sin(a);
    return {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
}

void chevron(SpriteCanvas& c, float deg) {
    // Points right before turning.
    const Vec2 a = kC + rot({-14, 30}, deg), tip = kC + rot({18, 0}, deg), b = kC + rot({-14, -30}, deg);
    // Both strokes end at the tip with round caps, which gives a rounded joint without a notch.
    c.Fill([&](const Vec2& p) { return Union(Segment(p, a, tip, 11), Segment(p, tip, b, 11)); }, Color::white());
}

// A shaft that rises and bends over into an arrowhead pointing right; mirrored, left.
void turnArrow(SpriteCanvas& c, bool left) {
    // Points are written for the right turn and mirrored for the left: x = 36 becomes 92. In
    // uTurnArrow the points are written for the left, so the test there is the other way round.
    const auto m = [left](Vec2 v) { return left ? Vec2(kIcon - v.x, v.y) : v; };
    const Vec2 bend = m({76, 58});
    const std::vector<Vec2> head = {m({74, 124}), m({114, 98}), m({74, 72})};
    c.Fill(
        [&](const Vec2& p) {
            // Keeps one quarter of the ring: above the bend and on the shaft's side of it. The
            // side has to flip with the mirror, or the left arrow would keep the wrong quarter.
            // The radius of 40 brings the arc from the shaft at x 36 up to the arrow tip's height,
            // 58 + 40 = 98.
            const float side = left ? bend.x - p.x : p.x - bend.x;
            const float arc = Intersect(Ring(p, bend, 40, 10), Intersect(side, bend.y - p.y));
            return Union(Union(arc, Segment(p, m({36, 10}), m({36, 58}), 10)), Polygon(p, head));
        },
        Color::white());
}

// A U-turn: a shaft that rises on one side, bends over the top and comes down on the other
// into an arrowhead pointing down. "Left" comes round to the left, mirrored, right.
void uTurnArrow(SpriteCanvas& c, bool left) {
    const auto m = [left](Vec2 v) { return left ? v : Vec2(kIcon - v.x, v.y); };
    const Vec2 top = m({62, 78});
    const std::vector<Vec2> head = {m({6, 72}), m({58, 72}), m({32, 26})};
    c.Fill(
        [&](const Vec2& p) {
            // Keeps the upper half of the ring. Its ends stand 30 pixels either side of x 62: the
            // shaft meets the one at 92, and the head is centred below the one at 32. Mirrored,
            // the two change places.
            const float arc = Intersect(Ring(p, top, 30, 10), top.y - p.y);
            return Union(Union(arc, Segment(p, m({92, 8}), m({92, 78}), 10)), Polygon(p, head));
        },
        Color::white());
}

// An arrow pointing up: a shaft and a broad head, so its way reads at any small turn.
void pointerArrow(SpriteCanvas& c) {
    const std::vector<Vec2> head = {{22, 66}, {64, 122}, {106, 66}};
    // The shaft runs on to y 72, past the head's base at 66, so the two overlap and no seam shows.
    c.Fill([&](const Vec2& p) { return Union(Segment(p, {64, 10}, {64, 72}, 13), Polygon(p, head)); }, Color::white());
}

void speaker(SpriteCanvas& c, float shift) {
    const std::vector<Vec2> cone = {{18 + shift, 48}, {38 + shift, 48}, {62 + shift, 26}, {62 + shift, 102}, {38 + shift, 80}, {18 + shift, 80}};
    // Taking 3 off the distance grows the cone by 3 pixels and rounds its outer corners. Other
    // polygons below use the same trick.
    c.Fill([&](const Vec2& p) { return Polygon(p, cone) - 3.0f; }, Color::white());
}

// Holds functions, not sprites, so building the table draws nothing. The less<> comparison lets
// Get search with a string_view without making a string. An entry's key and the name given to its
// sprite are written separately and have to be kept the same by hand.
const std::map<std::string, std::function<SpritePtr()>, std::less<>>& makers() {
    static const std::map<std::string, std::function<SpritePtr()>, std::less<>> m = {
        {"white", [] { return make(8, 8, "white", [](SpriteCanvas& c) { c.Fill([](const Vec2&) { return -10.0f; }, Color::white()); }); }},
        {"panel", [] { return roundedPanel("panel", 36.0f, false); }},
        {"panel_small", [] { return roundedPanel("panel_small", 18.0f, false); }},
        {"panel_outline", [] { return outline("panel_outline", 36.0f, 6.0f); }},
        {"button", [] { return roundedPanel("button", 30.0f, true); }},
        {"shadow", [] { return shadow("shadow"); }},
        {"pill", [] {
             return make(128, 64, "pill", [](SpriteCanvas& c) {
                 // A radius equal to the half height makes the ends half circles. The 32 pixel
                 // borders use up the whole height of 64, so the pill has 64 columns to stretch
                 // sideways and no rows to stretch upwards.
                 c.Fill([](const Vec2& p) { return Box(p, {64, 32}, {62, 30}, 30); }, Color::white());
             }, Vec4(32.0f), 200.0f);
         }},
        {"circle", [] { return icon("circle", [](SpriteCanvas& c) { c.Fill([](const Vec2& p) { return Circle(p, kC, 62); }, Color::white()); }); }},
        {"ring", [] { return icon("ring", [](SpriteCanvas& c) { c.Fill([](const Vec2& p) { return Ring(p, kC, 56, 6); }, Color::white()); }); }},
        {"glow", [] {
             return icon("glow", [](SpriteCanvas& c) { c.FillSoft([](const Vec2& p) { return Circle(p, kC, 10); }, Color::white(), 100.0f); });
         }},
        {"gradient", [] {
             return make(4, 64, "gradient", [](SpriteCanvas& c) {
                 // A constant negative distance counts as inside everywhere, so the whole canvas
                 // is filled with no edge. Opaque at the top, clear at the bottom; four columns
                 // are enough because nothing varies sideways.
                 c.FillGradient([](const Vec2&) { return -10.0f; }, Color(1, 1, 1, 1), Color(1, 1, 1, 0));
             });
         }},
        {"arrow_right", [] { return icon("arrow_right", [](SpriteCanvas& c) { chevron(c, 0); }); }},
        {"arrow_up", [] { return icon("arrow_up", [](SpriteCanvas& c) { chevron(c, 90); }); }},
        {"pointer", [] { return icon("pointer", pointerArrow); }},
        {"arrow_left", [] { return icon("arrow_left", [](SpriteCanvas& c) { chevron(c, 180); }); }},
        {"arrow_down", [] { return icon("arrow_down", [](SpriteCanvas& c) { chevron(c, 270); }); }},
        {"turn_left", [] { return icon("turn_left", [](SpriteCanvas& c) { turnArrow(c, true); }); }},
        {"turn_right", [] { return icon("turn_right", [](SpriteCanvas& c) { turnArrow(c, false); }); }},
        {"turn_back_left", [] { return icon("turn_back_left", [](SpriteCanvas& c) { uTurnArrow(c, true); }); }},
        {"turn_back_right", [] { return icon("turn_back_right", [](SpriteCanvas& c) { uTurnArrow(c, false); }); }},
        {"arrow", [] {
             return icon("arrow", [](SpriteCanvas& c) {
                 const std::vector<Vec2> pts = {{14, 50}, {66, 50}, {66, 26}, {114, 64}, {66, 102}, {66, 78}, {14, 78}};
                 c.Fill([&](const Vec2& p) { return Polygon(p, pts) - 4.0f; }, Color::white());
             });
         }},
        {"lock", [] {
             return icon("lock", [](SpriteCanvas& c) {
                 // The upper part of a ring, cut at y 66, forms the shackle. The two segments that
                 // follow carry it down at x 40 and 88, the ring's radius of 24 either side of 64,
                 // into the body whose top is at y 72.
                 c.Fill([](const Vec2& p) { return Intersect(Ring(p, {64, 74}, 24, 8), -(p.y - 66)); }, Color::white());
                 c.Fill([](const Vec2& p) { return Segment(p, {40, 60}, {40, 76}, 8); }, Color::white());
                 c.Fill([](const Vec2& p) { return Segment(p, {88, 60}, {88, 76}, 8); }, Color::white());
                 c.Fill([](const Vec2& p) { return Box(p, {64, 42}, {38, 30}, 8); }, Color::white());
                 // The keyhole comes last, because Erase cuts what has been drawn so far and a
                 // later fill would cover it.
                 c.Erase([](const Vec2& p) { return Union(Circle(p, {64, 48}, 8), Box(p, {64, 34}, {4, 12}, 2)); });
             });
         }},
        {"coin", [] {
             return icon("coin", [](SpriteCanvas& c) {
                 // Painted from back to front. This dark disc reaches down to y 3 and the bright
                 // face to y 9, which leaves a 6 pixel edge below as the coin's thickness.
                 c.Fill([](const Vec2& p) { return Circle(p, kC + Vec2(0, -3), 58); }, Color::Hex(0xB9770E));
                 c.FillGradient([](const Vec2& p) { return Circle(p, kC + Vec2(0, 2), 57); }, Color::Hex(0xFFE27A), Color::Hex(0xF0A81C));
                 c.Fill([](const Vec2& p) { return Ring(p, kC + Vec2(0, 2), 44, 3.5f); }, Color::Hex(0xC98A12));
                 const auto star = StarPoints(kC + Vec2(0, 2), 30, 13, 5);
                 c.Fill([&](const Vec2& p) { return Polygon(p, star) - 1.5f; }, Color::Hex(0xD8931A));
                 c.FillSoft([](const Vec2& p) { return Box(p, {50, 96}, {16, 6}, 6); }, Color(1, 1, 1, 0.45f), 6.0f);
             });
         }},
        {"star", [] {
             return icon("star", [](SpriteCanvas& c) {
                 // An upright five-pointed star reaches 60 pixels above its centre but about 49
                 // below, so the centre sits 4 pixels low to balance it in the square.
                 const auto star = StarPoints(kC + Vec2(0, -4), 60, 26, 5);
                 c.Fill([&](const Vec2& p) { return Polygon(p, star) - 4.0f; }, Color::white());
             });
         }},
        {"star_gold", [] {
             return icon("star_gold", [](SpriteCanvas& c) {
                 const auto star = StarPoints(kC + Vec2(0, -4), 60, 26, 5);
                 // The same star grown by 6 here and by 1 for the face above it, so 5 pixels of
                 // the darker colour remain as a rim.
                 c.Fill([&](const Vec2& p) { return Polygon(p, star) - 6.0f; }, Color::Hex(0xC47F0C));
                 c.FillGradient([&](const Vec2& p) { return Polygon(p, star) - 1.0f; }, Color::Hex(0xFFE066), Color::Hex(0xF5A623));
             });
         }},
        {"star_outline", [] {
             return icon("star_outline", [](SpriteCanvas& c) {
                 const auto star = StarPoints(kC + Vec2(0, -4), 58, 25, 5);
                 c.Fill([&](const Vec2& p) { return std::fabs(Polygon(p, star) - 2.0f) - 4.0f; }, Color::white());
             });
         }},
        {"check", [] {
             return icon("check", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) { return Union(Segment(p, {26, 66}, {52, 40}, 11), Segment(p, {52, 40}, {102, 92}, 11)); },
                        Color::white());
             });
         }},
        {"cross", [] {
             return icon("cross", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) { return Union(Segment(p, {34, 34}, {94, 94}, 11), Segment(p, {34, 94}, {94, 34}, 11)); },
                        Color::white());
             });
         }},
        {"play", [] {
             return icon("play", [](SpriteCanvas& c) {
                 const std::vector<Vec2> tri = {{40, 22}, {106, 64}, {40, 106}};
                 c.Fill([&](const Vec2& p) { return Polygon(p, tri) - 6.0f; }, Color::white());
             });
         }},
        {"pause", [] {
             return icon("pause", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) { return Union(Box(p, {44, 64}, {12, 40}, 5), Box(p, {84, 64}, {12, 40}, 5)); }, Color::white());
             });
         }},
        {"home", [] {
             return icon("home", [](SpriteCanvas& c) {
                 const std::vector<Vec2> roof = {{14, 66}, {64, 112}, {114, 66}};
                 c.Fill([&](const Vec2& p) { return Polygon(p, roof) - 3.0f; }, Color::white());
                 c.Fill([](const Vec2& p) { return Box(p, {64, 44}, {34, 30}, 3); }, Color::white());
                 c.Erase([](const Vec2& p) { return Box(p, {64, 30}, {11, 17}, 3); });
             });
         }},
        {"restart", [] {
             return icon("restart", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) {
                     const Vec2 d = p - kC;
                     const float a = std::atan2(d.y, d.x);
                     const float arc = Ring(p, kC, 38, 10);
                     // Leaves a gap in the ring between 0.35 and 1.35 radians, about 20 to 77
                     // degrees, at the upper right where the arrowhead goes. Raising the distance
                     // to at least 4 puts the gap well outside the shape, past the anti-aliased
                     // pixel.
                     return (a > 0.35f && a < 1.35f) ? std::max(arc, 4.0f) : arc;
                 }, Color::white());
                 const std::vector<Vec2> head = {{96, 112}, {118, 76}, {78, 78}};
                 c.Fill([&](const Vec2& p) { return Polygon(p, head) - 2.0f; }, Color::white());
             });
         }},
        {"gear", [] {
             return icon("gear", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) {
                     float d = Circle(p, kC, 38);
                     for (int i = 0; i < 8; ++i) {
                         const Vec2 dir = rot({1, 0}, 45.0f * static_cast<float>(i));
                         // Teeth start at 30, inside the disc of 38, so they join without a seam,
                         // and their round ends reach 50 + 10 = 60 pixels, still inside the icon.
                         d = Union(d, Segment(p, kC + dir * 30.0f, kC + dir * 50.0f, 10));
                     }
                     return Subtract(d, Circle(p, kC, 16));
                 }, Color::white());
             });
         }},
        {"sound_on", [] {
             return icon("sound_on", [](SpriteCanvas& c) {
                 speaker(c, 0);
                 c.Fill([](const Vec2& p) {
                     const Vec2 d = p - Vec2(60, 64);
                     // Limits both rings to a wedge opening right, about 48 degrees up and down.
                     // The point {100, 64} lies in it and on the ring of radius 40, so its
                     // distance is -5 and it is painted; outside the wedge the distance is held at
                     // 3 or more.
                     const bool right = d.x > 0 && std::fabs(d.y) < d.x * 1.1f;
                     const float w = Union(Ring(p, {60, 64}, 22, 5), Ring(p, {60, 64}, 40, 5));
                     return right ? w : std::max(w, 3.0f);
                 }, Color::white());
             });
         }},
        {"sound_off", [] {
             return icon("sound_off", [](SpriteCanvas& c) {
                 speaker(c, 0);
                 c.Fill([](const Vec2& p) { return Union(Segment(p, {80, 46}, {112, 82}, 6), Segment(p, {80, 82}, {112, 46}, 6)); },
                        Color::white());
             });
         }},
        {"music", [] {
             return icon("music", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) {
                     float d = Union(Circle(p, {40, 34}, 16), Circle(p, {92, 44}, 16));
                     // Each stem stands 14 pixels right of its note head's centre, within the
                     // radius of 16, so stem and head overlap. The thicker beam below joins the
                     // two stems near their tops.
                     d = Union(d, Segment(p, {54, 36}, {54, 104}, 5));
                     d = Union(d, Segment(p, {106, 46}, {106, 114}, 5));
                     d = Union(d, Segment(p, {54, 100}, {106, 110}, 8));
                     return d;
                 }, Color::white());
             });
         }},
        {"music_off", [] {
             return icon("music_off", [](SpriteCanvas& c) {
                 // The shape repeats the one in "music", so a change there belongs here too. It is
                 // joined into one distance and filled once: separate fills of a half-clear white
                 // would add up where the parts overlap.
                 c.Fill([](const Vec2& p) {
                     float d = Union(Circle(p, {40, 34}, 16), Circle(p, {92, 44}, 16));
                     d = Union(d, Segment(p, {54, 36}, {54, 104}, 5));
                     d = Union(d, Segment(p, {106, 46}, {106, 114}, 5));
                     d = Union(d, Segment(p, {54, 100}, {106, 110}, 8));
                     return d;
                 }, Color(1, 1, 1, 0.55f));
                 // Struck through: music is off.
                 c.Erase([](const Vec2& p) { return Segment(p, {16, 16}, {112, 112}, 12); });
                 // The bar is half as wide as the cut made just before it, which leaves 6 clear
                 // pixels on both sides to set it off from the note.
                 c.Fill([](const Vec2& p) { return Segment(p, {16, 16}, {112, 112}, 6); }, Color::white());
             });
         }},
        {"camera", [] {
             return icon("camera", [](SpriteCanvas& c) {
                 // A camera body with its lens and viewfinder hump: a different shape from the
                 // circular arrow of Restart.
                 c.Fill([](const Vec2& p) {
                     float d = Box(p, {64, 58}, {50, 32}, 10);
                     d = Union(d, Box(p, {64, 94}, {20, 10}, 4));
                     return d;
                 }, Color::white());
                 // Order matters: the body is cut to a radius of 22 and the lens then filled to
                 // 13, so a clear ring 9 pixels wide parts them.
                 c.Erase([](const Vec2& p) { return Circle(p, {64, 58}, 22); });
                 c.Fill([](const Vec2& p) { return Circle(p, {64, 58}, 13); }, Color::white());
             });
         }},
        {"cart", [] {
             return icon("cart", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) {
                     float d = Segment(p, {10, 100}, {28, 100}, 6);
                     d = Union(d, Segment(p, {28, 100}, {42, 46}, 6));
                     d = Union(d, Segment(p, {42, 46}, {100, 46}, 6));
                     const std::vector<Vec2> basket = {{34, 88}, {114, 88}, {102, 56}, {42, 56}};
                     // The basket's floor is at y 56 and the rail below it reaches y 52, so a thin
                     // gap separates them while the slanted post ties both together.
                     d = Union(d, Polygon(p, basket));
                     d = Union(d, Union(Circle(p, {50, 26}, 10), Circle(p, {94, 26}, 10)));
                     return d;
                 }, Color::white());
             });
         }},
        {"info", [] {
             return icon("info", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) { return Circle(p, kC, 58); }, Color::white());
                 // The dot and the stem are holes, so what lies behind the icon shows through as
                 // the letter.
                 c.Erase([](const Vec2& p) { return Union(Circle(p, {64, 92}, 9), Box(p, {64, 50}, {8, 24}, 3)); });
             });
         }},
        {"joystick_base", [] {
             return icon("joystick_base", [](SpriteCanvas& c) {
                 c.Fill([](const Vec2& p) { return Circle(p, kC, 60); }, Color(1, 1, 1, 0.25f));
                 // The rim reaches 58 + 3 = 61 pixels, one beyond the faint disc, and so covers
                 // its edge.
                 c.Fill([](const Vec2& p) { return Ring(p, kC, 58, 3); }, Color(1, 1, 1, 0.8f));
             });
         }},
        {"joystick_knob", [] {
             return icon("joystick_knob", [](SpriteCanvas& c) {
                 // The shadow goes first and 4 pixels lower, so the knob hides it except around
                 // the rim, mostly below.
                 c.FillSoft([](const Vec2& p) { return Circle(p, kC + Vec2(0, -4), 52); }, Color(0, 0, 0, 0.35f), 8.0f);
                 c.FillGradient([](const Vec2& p) { return Circle(p, kC, 52); }, Color(1, 1, 1), Color(0.82f, 0.82f, 0.82f));
             });
         }},
    };
    return m;
}

std::map<std::string, SpritePtr, std::less<>>& cache() {
    static std::map<std::string, SpritePtr, std::less<>> c;
    return c;
}

}  // namespace

// Callers that ask for the same name share one sprite, so changing its fields changes it for all
// of them. An unknown name gives null and is not remembered: each such call logs again.
SpritePtr Get(std::string_view name) {
    auto& c = cache();
    if (auto it = c.find(name); it != c.end()) return it->second;
    auto mk = makers().find(name);
    if (mk == makers().end()) {
        spdlog::error("Sprites: no sprite named '{}'", name);
        return nullptr;
    }
    SpritePtr s = mk->second();
    c.emplace(std::string(name), s);
    return s;
}

// Collected once from the table, in the map's sorted order. It lists what can be made, whether or
// not it has been asked for.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : makers()) n.push_back(k);
        return n;
    }();
    return names;
}

// Drops the cache's own references. Sprites still held elsewhere live on, and the next Get of such
// a name makes a second, separate one.
void Clear() { cache().clear(); }

}  // namespace hm::Sprites

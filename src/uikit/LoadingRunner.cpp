#include "uikit/LoadingRunner.h"

#include <cmath>

#include "uikit/UiKit.h"
#include "controls/RunnerAnimation.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteCanvas.h"

namespace hm::content {

namespace {
constexpr int kFrames = 8;
constexpr int kW = 192, kH = 120;

void drawFrame(SpriteCanvas& c, int i) {
    // Three spokes look the same every 120 degrees: turning a third of a circle over the eight
    // frames reads as steady rolling.
    const float turn = -static_cast<float>(i) / kFrames * 2.0943951f;
    const float bounce = (i % 2) ? 2.0f : 0.0f;
    const Color red = Color::Hex(0xd8402f), dark = Color::Hex(0x23282c), rim = Color::Hex(0xf2c14e),
                glass = Color::Hex(0xbfe3f2, 0.9f), smoke = Color(1, 1, 1, 0.55f);
    // Body and bonnet, cab with its window, exhaust pipe.
    c.Fill([&](Vec2 p) { return sdf::Box(p, {100, 48 + bounce}, {52, 14}, 5); }, red);
    c.Fill([&](Vec2 p) { return sdf::Box(p, {72, 80 + bounce}, {22, 22}, 4); }, red);
    c.Fill([&](Vec2 p) { return sdf::Box(p, {74, 84 + bounce}, {14, 13}, 3); }, glass);
    c.Fill([&](Vec2 p) { return sdf::Box(p, {130, 72 + bounce}, {3, 12}, 1); }, dark);
    // A puff that grows and rises over the cycle.
    const float k = static_cast<float>(i) / kFrames;
    c.Fill([&](Vec2 p) { return sdf::Circle(p, {134 + 6 * k, 92 + 14 * k + bounce}, 4 + 5 * k); },
           smoke.withAlpha(0.6f * (1 - k)));
    // Wheels: big rear, small front, each with three spokes that turn.
    auto wheel = [&](Vec2 at, float r) {
        c.Fill([&](Vec2 p) { return sdf::Circle(p, at, r); }, dark);
        c.Fill([&](Vec2 p) { return sdf::Circle(p, at, r * 0.45f); }, rim);
        for (int s = 0; s < 3; ++s) {
            const float a = turn + s * 2.0943951f;
            const Vec2 d = Vec2(std::cos(a), std::sin(a)) * (r * 0.85f);
            c.Fill([&](Vec2 p) { return sdf::Segment(p, at, at + d, 2.5f); }, rim);
        }
    };
    wheel({64, 30}, 27);
    wheel({140, 20}, 17);
}

// Drawn when first shown: every play scene carries a loading card it seldom puts up.
SpritePtr frame(int i) {
    const std::string name = "runner" + std::to_string(i);
    return Sprite::Create(SpriteCanvas::Drawn(kW, kH, name, [i](SpriteCanvas& c) { drawFrame(c, i); }), {}, Vec4(0.0f),
                          100.0f, name);
}
}  // namespace

const std::vector<SpritePtr>& TractorRunnerFrames() {
    static const std::vector<SpritePtr> frames = [] {
        std::vector<SpritePtr> v;
        for (int i = 0; i < kFrames; ++i) v.push_back(frame(i));
        return v;
    }();
    return frames;
}

RunnerAnimation* AddLoadingRunner(Scene& s, Transform* parent, Vec2 offset) {
    Image* img = ui::MakeImage(s, parent, "Runner", ui::Center, offset, {static_cast<float>(kW), static_cast<float>(kH)},
                               "white", Color::white());
    img->sprite = TractorRunnerFrames()[0];
    img->raycastTarget = false;
    auto* r = img->gameObject().AddComponent<RunnerAnimation>();
    r->animaionSprites = TractorRunnerFrames();
    return r;
}

}  // namespace hm::content

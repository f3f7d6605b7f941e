/*
 * Keeps what covers the screen's edges and works out the rectangle left for the interface. The
 * setters clean their input, compare it with the one shared State and raise the version on a real
 * change. ScreenRect computes its answer afresh from that State and the current screen size, so a
 * resize needs no call here.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"

namespace hm {

namespace {
struct State {
    Insets device;
    float margin = 0, strip = 0;
    unsigned version = 0;
};
State& st() {
    static State s;
    return s;
}
// Turns NaN, infinities and negatives into 0. A NaN would also differ from itself, so the setters'
// equality tests would see a change at each call.
float sane(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
constexpr float kRefW = 1280.0f, kRefH = 720.0f;
}  // namespace

void SafeArea::SetDeviceInsets(const Insets& p) {
    const Insets clean{sane(p.left), sane(p.top), sane(p.right), sane(p.bottom)};
    if (clean == st().device) return;
    st().device = clean;
    ++st().version;
}
const Insets& SafeArea::deviceInsets() { return st().device; }

void SafeArea::SetPlayerMargin(float units) {
    units = std::min(sane(units), 120.0f);
    if (units == st().margin) return;
    st().margin = units;
    ++st().version;
}
float SafeArea::playerMargin() { return st().margin; }

void SafeArea::SetTopStrip(float units) {
    units = std::min(sane(units), 200.0f);
    if (units == st().strip) return;
    st().strip = units;
    ++st().version;
}
float SafeArea::topStrip() { return st().strip; }

float SafeArea::ScreenScale() {
    return std::max(std::min(static_cast<float>(Screen::width()) / kRefW, static_cast<float>(Screen::height()) / kRefH), 1e-3f);
}

Rect SafeArea::ScreenRect(bool belowStrip) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const State& s = st();
    const float margin = s.margin * ScreenScale();
    // Never more than a quarter of the screen on a side, whatever the settings say.
    const float left = std::min(std::max(s.device.left, margin), w * 0.25f);
    const float right = std::min(std::max(s.device.right, margin), w * 0.25f);
    const float bottom = std::min(std::max(s.device.bottom, margin), h * 0.25f);
    float top = std::min(std::max(s.device.top, margin), h * 0.25f);
    const Rect shown(left, bottom, std::max(w - left - right, 1.0f), std::max(h - top - bottom, 1.0f));
    if (!belowStrip || s.strip <= 0) return shown;
    // The strip is drawn at the top of what the display shows, at that area's own scale.
    const float k = std::max(std::min(shown.width / kRefW, shown.height / kRefH), 1e-3f);
    const float stripTop = std::min(std::max(s.device.top, 0.0f), h * 0.25f);
    // With 1280x720, a 20 pixel top inset and a 50 unit strip, k is 700 / 720, so top becomes 20 +
    // 48.6 = 68.6.
    top = std::max(top, stripTop + s.strip * k);
    // The bottom takes at most a quarter, so at least a quarter of the height remains.
    top = std::min(top, h * 0.5f);
    return Rect(left, bottom, shown.width, std::max(h - top - bottom, 1.0f));
}

unsigned SafeArea::version() { return st().version; }

void SafeArea::Reset() { st() = State{}; }

}  // namespace hm

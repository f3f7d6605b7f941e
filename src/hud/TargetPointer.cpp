#include "hud/TargetPointer.h"

#include <cmath>

#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "guidance/DirectionalArrow.h"
#include "guidance/Guide.h"
#include "guidance/PathSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hm {

namespace {
// Yaw of a direction in degrees, clockwise from +z seen from above.
float yaw(const Vec3& d) { return Atan2(d.x, d.z) * 57.29578f; }
// Near straight behind either turn is as short: the side already shown is kept there, so the
// pointer does not flick from one edge to the other as the target crosses behind.
constexpr float kBehindBand = 15.0f;
// Past this many degrees off the view the aim is behind: turning toward it takes a U-turn.
// Once said, it holds until the aim is this much nearer the view, so the card does not flick
// between TURN and TURN BACK on the line.
constexpr float kBehind = 120.0f, kBehindHold = 10.0f;
// The needle for a turn back: down, toward the shorter turn's side.
constexpr float kBehindNeedle = 135.0f;
}  // namespace

std::string TargetPointer::Label(const std::string& place, int gate, int gates, float metres) {
    std::string s = place;
    if (gate > 0) s += (s.empty() ? "Gate " : ": gate ") + std::to_string(gate) + " of " + std::to_string(gates);
    // Rounded to 5 m far off, where a metre more or less says nothing.
    const int m = metres >= 100.0f ? static_cast<int>(std::lround(metres / 5.0f)) * 5 : static_cast<int>(std::lround(metres));
    return s + (s.empty() ? "" : " · ") + std::to_string(m) + " m";
}

// Whether a shown banner covers the spot `o` shows in (in the canvas, whatever its shape).
bool TargetPointer::underBanner(SceneObject* o) const {
    RectTransform* rt = o ? RectTransform::Of(*o) : nullptr;
    if (!rt) return false;
    // A hidden card is not laid out: placed against the canvas as it is now (its shape may have
    // changed since it last showed).
    rt->Layout();
    Vec3 c[4];
    rt->GetWorldCorners(c);
    for (const auto& ref : banners) {
        const SceneObject* b = ref.get();
        const RectTransform* br = b && b->activeInHierarchy() ? RectTransform::Of(*b) : nullptr;
        if (!br) continue;
        Vec3 d[4];
        br->GetWorldCorners(d);
        const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x), y0 = std::min(c[0].y, c[2].y),
                    y1 = std::max(c[0].y, c[2].y);
        const float u0 = std::min(d[0].x, d[2].x), u1 = std::max(d[0].x, d[2].x), v0 = std::min(d[0].y, d[2].y),
                    v1 = std::max(d[0].y, d[2].y);
        if (x0 < u1 && u0 < x1 && y0 < v1 && v0 < y1) return true;
    }
    return false;
}

void TargetPointer::showTurn(int turn, bool behind) {
    turn_ = turn;
    behind_ = turn != 0 && behind;
    struct Card {
        SceneObject* o;
        int side;
        bool back;
    };
    for (const Card& c : {Card{turnLeft.get(), -1, false}, Card{turnRight.get(), 1, false},
                          Card{turnBackLeft.get(), -1, true}, Card{turnBackRight.get(), 1, true}})
        if (c.o) {
            const bool on = turn == c.side && behind_ == c.back && !underBanner(c.o);
            if (c.o->activeSelf() != on) c.o->SetActive(on);
        }
}

void TargetPointer::showLabel(bool shown) {
    SceneObject* plate = labelPlate.get();
    if (!plate) return;
    Guide* guide = Guide::instance();
    if (shown && guide) {
        std::string text = Label(guide->place(), guide->gate(), guide->gates(), guide->distance());
        // Made again only when it reads differently.
        if (text != labelText_) {
            labelText_ = std::move(text);
            if (Text* t = label.get()) t->text = labelText_;
            fittedFor_ = {-1.0f, -1.0f};
        }
        fitLabel();
    }
    const bool on = shown && !underBanner(plate);
    if (plate->activeSelf() != on) plate->SetActive(on);
}

// The plate hugs its text on one line, as wide as the room between the buttons beside it
// allows; a label longer than that takes a second line and the plate grows to hold it (a
// word spilt under the plate, as a fixed width had it, reads as nothing).
void TargetPointer::fitLabel() {
    RectTransform* plate = RectTransform::Of(*labelPlate.get());
    Text* t = label.get();
    RectTransform* rt = t ? RectTransform::Of(t->gameObject()) : nullptr;
    const Transform* parent = plate ? plate->transform().parent() : nullptr;
    RectTransform* canvas = parent ? RectTransform::Of(parent->gameObject()) : nullptr;
    if (!plate || !rt || !canvas) return;
    canvas->Layout();
    const float width = canvas->size().x;
    if (fittedFor_ == Vec2(width, Text::textScale())) return;
    fittedFor_ = {width, Text::textScale()};
    // In canvas units from its centre, where the plate stands.
    Vec3 cc[4];
    canvas->GetWorldCorners(cc);
    const float mid = 0.5f * (cc[0].x + cc[2].x), perUnit = std::fabs(cc[2].x - cc[0].x) / std::max(width, 1.0f);
    float half = 0.5f * width - 12.0f;
    for (const auto& ref : besides) {
        RectTransform* b = ref.get() ? RectTransform::Of(*ref.get()) : nullptr;
        if (!b) continue;
        b->Layout();
        Vec3 d[4];
        b->GetWorldCorners(d);
        const float l = std::min(d[0].x, d[2].x), r = std::max(d[0].x, d[2].x);
        const float gap = (l > mid ? l - mid : r < mid ? mid - r : 0.0f) / std::max(perUnit, 1e-6f);
        half = std::min(half, gap - 12.0f);
    }
    constexpr float kPad = 28.0f, kMin = 240.0f;
    const bool wrap = t->wrap;
    t->wrap = false;
    const float want = std::ceil(t->preferredWidth()) + kPad;
    t->wrap = wrap;
    const float w = std::max(kMin, std::min(want, 2.0f * half));
    plate->setSizeDelta({w, plate->sizeDelta().y});
    rt->setSizeDelta({w - kPad + 8.0f, rt->sizeDelta().y});
}

void TargetPointer::LateUpdate() {
    GameManager* g = gm.get();
    SceneObject* disc = root.get();
    Guide* guide = Guide::instance();
    if (!g || !disc || !needle || !g->playerCamera || !guide) return;
    const int v = GameManager::vehicle;
    const Camera* cam = g->playerCamera->GetComponent<Camera>();
    SceneObject* vehicle = v >= 0 && v < static_cast<int>(g->playerVehicles.size())
                               ? g->playerVehicles[static_cast<size_t>(v)].get()
                               : nullptr;
    // The guide's arrow is drawn over the cab (not from inside it); any other stays undrawn.
    SceneObject* arrow = guide->arrow();
    if (vehicle) {
        SceneObject* target = v < static_cast<int>(g->directionalArrow.size()) && g->directionalArrow[static_cast<size_t>(v)]
                                  ? &g->directionalArrow[static_cast<size_t>(v)]->gameObject()
                                  : nullptr;
        SceneObject* route = nullptr;
        if (auto* ps = vehicle->GetComponent<PathSystem>()) route = ps->Arrow.get();
        const bool cab = camera && camera->mode == CameraController::Mode::Fixed;
        for (SceneObject* o : {target, route})
            if (o)
                if (auto* r = o->GetComponent<MeshRenderer>()) {
                    const bool draw = !cab && o == arrow;
                    if (r->enabled() != draw) r->setEnabled(draw);
                }
    }
    Transform* aim = vehicle ? guide->aim() : nullptr;
    const bool field = guide->kind() == Guide::Kind::Field;
    patch_ = field ? aim : nullptr;
    const bool shown = aim != nullptr;
    if (disc->activeSelf() != shown) disc->SetActive(shown);
    showLabel(shown);
    if (!shown) return showTurn(0, false);
    // The aim as the screen shows it: seen from the camera, against the way it looks. Taken
    // from the vehicle (or its arrow) instead, a chase camera lagging in a turn or an orbit
    // camera off to one side would have the needle disagree with the beam on the screen.
    const Vec3 view = g->playerCamera->transform().forward();
    Vec3 to = aim->position() - g->playerCamera->transform().position();
    if (std::fabs(to.x) + std::fabs(to.z) < 1e-4f) to = aim->position() - vehicle->transform().position();
    if (std::fabs(to.x) + std::fabs(to.z) < 1e-4f || std::fabs(view.x) + std::fabs(view.z) < 1e-4f) return;
    angle_ = std::fmod(yaw(to) - yaw(view) + 540.0f, 360.0f) - 180.0f;
    // Off the screen is where the camera sees the target itself: from behind the vehicle a
    // near gate shows well inside the edge while the arrow over the cab already points past it.
    bool off = std::fabs(angle_) > 45.0f;
    int side = angle_ < 0 ? -1 : 1;
    if (cam) {
        const Vec3 p = cam->WorldToViewportPoint(aim->position());
        off = p.z <= 0.0f || p.x < 0.0f || p.x > 1.0f;
        if (p.z > 0.0f) side = p.x < 0.5f ? -1 : 1;
        // A patch is flat on the ground: one just under the screen's bottom edge, behind the
        // vehicle, is not seen either. But working the field with rows still to do in view
        // is no moment for a TURN card.
        if (field) off = !guide->fieldInView();
    }
    int turn = 0;
    bool behind = false;
    if (off) {
        turn = turn_ != 0 && std::fabs(angle_) > 180.0f - kBehindBand ? turn_ : side;
        behind = std::fabs(angle_) > (behind_ ? kBehind - kBehindHold : kBehind);
    }
    showTurn(turn, behind);
    const float flat = behind_ ? kBehindNeedle : 90.0f;
    needle->transform().setLocalEulerAngles({0, 0, turn != 0 ? -flat * static_cast<float>(turn) : -angle_});
}

}  // namespace hm

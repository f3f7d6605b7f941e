#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <map>
#include <spdlog/spdlog.h>

#include "platform/engine/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"

namespace hm {

namespace {

// How far a finger may move, as a fraction of the screen's height, and still make a tap.
constexpr float kTapSlop = 0.03f;

struct PointerState {
    Ref<Component> pressed;  // the target that took the press
    Ref<Component> hovered;  // the mouse's target under it
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    bool down = false;
    bool overUi = false;
};

struct State {
    std::map<int, PointerState> pointers;
    Vec2 windowScale{1.0f};
};

State& st() {
    static State s;
    return s;
}

PointerTarget* asTarget(Component* c) { return c ? dynamic_cast<PointerTarget*>(c) : nullptr; }

// The nearest pointer target on `o` or above it, up to its canvas.
Component* handlerFor(SceneObject& o) {
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            // A disabled or dying component is passed over, so a target further up can take the
            // event. Interactability is not tested here: a greyed-out button still receives the
            // press, and Press refuses it later.
            if (c->destroyRequested() || !c->isEnabledSelf()) continue;
            if (dynamic_cast<PointerTarget*>(c.get())) return c.get();
        }
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

void EventSystem::SetWindowScale(const Vec2& s) { st().windowScale = s; }

// Input counts y downward from the top, the screen upward from the bottom. Reference point (640,
// 180) on a 1920x1080 screen becomes (960, 1080 - 270) = (960, 810).
Vec2 EventSystem::ToScreen(const PointerEvent& e) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (e.referencePixels)
        return {e.position.x * w / Canvas::kReferenceWidth, h - e.position.y * h / Canvas::kReferenceHeight};
    const Vec2 p = e.position * st().windowScale;
    return {p.x, h - p.y};
}

std::vector<UiRaycastHit> EventSystem::RaycastAll(Scene& scene, const Vec2& screen) {
    std::vector<UiRaycastHit> hits;
    WalkUi(scene, [&](const UiNode& n) {
        if (!n.blocksRaycasts || !n.rect) return;
        for (Graphic* g : n.object->GetComponents<Graphic>()) {
            if (!g->enabled() || !g->raycastTarget) continue;
            Vec2 local;
            if (!n.rect->ScreenToLocal(screen, local)) continue;
            if (g->RaycastLocal(local)) hits.push_back({g, n.order});
        }
    });
    // Highest order first, so the front hit is the topmost; the stable sort leaves graphics with
    // equal order as the walk found them.
    std::stable_sort(hits.begin(), hits.end(), [](const UiRaycastHit& a, const UiRaycastHit& b) { return a.order > b.order; });
    return hits;
}

SceneObject* EventSystem::Raycast(Scene& scene, const Vec2& screen) {
    auto hits = RaycastAll(scene, screen);
    return hits.empty() ? nullptr : &hits.front().graphic->gameObject();
}

Component* EventSystem::TargetAt(Scene& scene, const Vec2& screen) {
    SceneObject* o = Raycast(scene, screen);
    return o ? handlerFor(*o) : nullptr;
}

bool EventSystem::IsPointerOverUi(int id) {
    // Uses find rather than operator[], so asking about an unknown pointer adds no entry and gives
    // false.
    auto it = st().pointers.find(id);
    return it != st().pointers.end() && it->second.overUi;
}

void EventSystem::Process(Scene& scene) {
    // A handler may feed input of its own: walk a copy.
    const std::vector<PointerEvent> events = Input::pointerEvents();
    for (const PointerEvent& e : events) {
        PointerState& ps = st().pointers[e.id];
        const Vec2 pos = ToScreen(e);
        PointerEventData data;
        data.pointerId = e.id;
        data.position = pos;
        data.delta = pos - ps.position;
        data.pressPosition = ps.pressPosition;
        ps.position = pos;

        SceneObject* top = Raycast(scene, pos);
        Component* under = top ? handlerFor(*top) : nullptr;
        ps.overUi = top != nullptr;

        // Hover for the mouse, and for a held touch moving on and off its target.
        Component* wasOver = ps.hovered.get();
        if (under != wasOver) {
            if (auto* t = asTarget(wasOver)) t->OnPointerExit(data);
            if (auto* t = asTarget(under)) t->OnPointerEnter(data);
            ps.hovered = under;
        }

        switch (e.phase) {
            case PointerEvent::Phase::Down:
                ps.down = true;
                ps.pressPosition = pos;
                data.pressPosition = pos;
                ps.pressed = under;
                if (auto* t = asTarget(under)) t->OnPointerDown(data);
                break;
            case PointerEvent::Phase::Move:
                if (ps.down)
                    if (auto* t = asTarget(ps.pressed.get())) t->OnDrag(data);
                break;
            case PointerEvent::Phase::Up: {
                Component* pressed = ps.pressed.get();
                ps.down = false;
                ps.pressed = nullptr;
                if (auto* t = asTarget(pressed)) {
                    t->OnPointerUp(data);
                    // A finger that did not move taps what it came down on, even when that
                    // slid or shrank from under it in between (a panel sliding in, the press
                    // look): the player aimed at it.
                    const float slop = kTapSlop * static_cast<float>(std::max(Screen::height(), 1));
                    const bool still = glm::length(pos - data.pressPosition) <= slop;
                    if (pressed == under || still) t->OnPointerClick(data);
                }
                // A finger that lifts is gone: nothing stays hovered.
                if (e.id != 0) {
                    if (auto* t = asTarget(ps.hovered.get())) t->OnPointerExit(data);
                    ps.hovered = nullptr;
                    ps.overUi = false;
                }
                break;
            }
        }
    }
}

bool EventSystem::ClickObject(SceneObject& o) {
    Button* b = o.GetComponent<Button>();
    if (!b) {
        spdlog::warn("click: '{}' has no button", o.path());
        return false;
    }
    // Press repeats these tests; they stand here so that the refusal is logged. An inactive object
    // passes them and is turned down by Press without a log line.
    if (!b->enabled() || !b->IsInteractable()) {
        spdlog::info("click: the button '{}' is not interactable", o.path());
        return false;
    }
    return b->Press();
}

void EventSystem::InstallClickHandler() {
    Input::SetClickHandler([](SceneObject& o) { return ClickObject(o); });
}

// Forgets presses and hovers without sending exit or up calls; the window scale stays.
void EventSystem::Reset() { st().pointers.clear(); }

}  // namespace hm

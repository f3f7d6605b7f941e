/*
 * Runs two traversals over the canvases of a scene's registry: a visit in drawing order that hands
 * each active object to a callback, and a layout pass that places rectangles. The visit starts no
 * layout itself, so one must have run before it. The layout pass leaves the screen size, edit
 * count and hierarchy stamp in the registry, and Update compares these to decide whether the next
 * pass can be skipped.
 */
#include "platform/ui/UiTree.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace hm {

namespace {
// Sibling indices from the root down: compares as hierarchy order.
std::vector<int> hierarchyKey(const Transform& t) {
    // Indices are gathered from the object up, then reversed so the root's comes first. Child 2 of
    // root 0 gives {0, 2}, which sorts after {0, 1} and before {1}; a parent's key is a prefix of
    // its child's and sorts first.
    std::vector<int> key;
    for (const Transform* p = &t; p; p = p->parent()) key.push_back(p->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

std::vector<Canvas*> RootCanvases(Scene& scene) {
    std::vector<Canvas*> out;
    CanvasRegistry* reg = scene.findSystem<CanvasRegistry>();
    if (!reg) return out;
    for (Canvas* c : reg->canvases())
        if (c->enabled() && c->gameObject().activeInHierarchy() && c->isRootCanvas()) out.push_back(c);
    // Each key is built once here, as the comparator would otherwise climb the hierarchy at every
    // comparison.
    std::vector<std::pair<Canvas*, std::vector<int>>> keyed;
    for (Canvas* c : out) keyed.emplace_back(c, hierarchyKey(c->transform()));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        return a.second < b.second;
    });
    for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].first;
    return out;
}

namespace {

// The node is passed by value, so changes made for one branch never reach its siblings; order is a
// reference, so numbering runs on through the whole walk.
void walk(SceneObject& o, UiNode node, const std::function<void(const UiNode&)>& fn, int& order) {
    if (!o.activeInHierarchy()) return;
    node.object = &o;
    node.rect = RectTransform::Of(o);
    o.ForEachComponent<CanvasGroup>([&node](CanvasGroup* g) {
        if (!g->enabled()) return;
        // A group that ignores its parents replaces the inherited values instead of combining
        // them: under alpha 0.5, a group of 0.5 gives 0.25 normally and 0.5 when ignoring.
        if (g->ignoreParentGroups) {
            node.alpha = g->clampedAlpha();
            node.blocksRaycasts = g->blocksRaycasts;
        } else {
            node.alpha *= g->clampedAlpha();
            node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
        }
    });
    node.order = order++;
    // Called before this object's own scale is folded in: the node carries only its ancestors'
    // scale, and the children receive both.
    fn(node);
    if (Selectable* s = o.GetComponent<Selectable>(); s && node.rect && s->enabled()) {
        const float k = s->visualScale();
        if (std::fabs(k - 1.0f) > 1e-4f) {
            const Rect r = node.rect->rect();
            const Vec3 c = o.transform().TransformPoint(Vec3(r.center(), 0.0f));
            const Vec3 cs = Vec3(node.visual * Vec4(c, 1.0f));
            // Read right to left: apply the inherited adjustment, move the adjusted centre to the
            // origin, scale, move back. The centre stays put; at k = 0.9 a point 100 units to its
            // right ends 90 away.
            node.visual = glm::translate(Mat4(1.0f), cs) * glm::scale(Mat4(1.0f), Vec3(k, k, 1.0f)) *
                          glm::translate(Mat4(1.0f), -cs) * node.visual;
        }
    }
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) walk(t.GetChild(i)->gameObject(), node, fn, order);
}

// Top down, each rectangle from its parent's: no walk back up to the root per object.
void layout(SceneObject& o, const Rect& parent) {
    if (!o.activeInHierarchy()) return;
    // Runs before the children are laid out, so rectangles it changes below are picked up in this
    // same pass.
    if (Slider* s = o.GetComponent<Slider>()) s->UpdateVisuals();
    RectTransform* rt = RectTransform::Of(o);
    const Rect mine = rt ? rt->LayoutIn(parent) : Rect{};
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) layout(t.GetChild(i)->gameObject(), mine);
}

}  // namespace

void WalkUi(Scene& scene, const std::function<void(const UiNode&)>& fn) {
    int order = 0;
    for (Canvas* c : RootCanvases(scene)) {
        UiNode root;
        root.canvas = c;
        walk(c->gameObject(), root, fn, order);
    }
}

namespace UiLayout {

namespace {
bool layoutRoot(const Canvas* c) { return c->enabled() && c->gameObject().activeInHierarchy() && c->isRootCanvas(); }

void layoutAll(Scene& scene, CanvasRegistry& reg) {
    // Canvases lay out independently of each other: no need for drawing order here.
    for (Canvas* c : reg.canvases()) {
        if (!layoutRoot(c)) continue;
        // Must precede the rect() read below, which is the parent rectangle for all the children.
        c->Layout();
        Transform& t = c->transform();
        // Sliders on the canvas object itself are unusual; children carry the layout.
        if (Slider* s = c->gameObject().GetComponent<Slider>()) s->UpdateVisuals();
        const RectTransform* rt = RectTransform::Of(c->gameObject());
        const Rect r = rt ? rt->rect() : Rect{};
        for (int i = 0; i < t.childCount(); ++i) layout(t.GetChild(i)->gameObject(), r);
    }
    // Recorded after the pass, so edits made by the pass itself are not taken for new ones by the
    // next Update.
    reg.laidOutFor = {Screen::width(), Screen::height()};
    reg.laidOutEdits = RectTransform::edits();
    reg.laidOutShape = scene.hierarchyStamp();
}
}  // namespace

void Update(Scene& scene) {
    CanvasRegistry* reg = scene.findSystem<CanvasRegistry>();
    if (!reg) return;
    // The canvases' own placement follows their settings, which are plain fields: checked
    // every time (a handful of compares), and a change shows up as a rectangle edit.
    if (reg->laidOutFor == std::pair{Screen::width(), Screen::height()})
        for (Canvas* c : reg->canvases())
            if (layoutRoot(c)) c->Layout();
    if (reg->laidOutFor == std::pair{Screen::width(), Screen::height()} && reg->laidOutEdits == RectTransform::edits() &&
        reg->laidOutShape == scene.hierarchyStamp())
        return;
    layoutAll(scene, *reg);
}

void UpdateIfStale(Scene& scene) {
    CanvasRegistry* reg = scene.findSystem<CanvasRegistry>();
    // Compares the screen size alone; rectangle edits and hierarchy changes wait for Update.
    if (reg && reg->laidOutFor != std::pair{Screen::width(), Screen::height()}) layoutAll(scene, *reg);
}

void Invalidate(Scene& scene) {
    // No real screen has this size, so both update functions see a mismatch and lay out again.
    if (CanvasRegistry* reg = scene.findSystem<CanvasRegistry>()) reg->laidOutFor = {-1, -1};
}

}  // namespace UiLayout

}  // namespace hm

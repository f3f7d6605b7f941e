#pragma once
// Walks the interface in drawing order: root canvases by sortingOrder, then each canvas's
// active objects depth first (parents before children, siblings in order), with the canvas
// groups' alpha and raycast blocking carried down, and the shrink of pressed controls.
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace hm {

class Scene;
class SceneObject;
class Canvas;
class RectTransform;

struct UiNode {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;   // the root canvas
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    int order = 0;              // drawing order across all canvases
    Mat4 visual{1.0f};          // screen-space adjustment (pressed controls shrink)
};

// The scene's enabled canvases (so a frame does not search the whole hierarchy for them).
class CanvasRegistry : public SceneSystem {
public:
    explicit CanvasRegistry(Scene&) {}
    void Add(Canvas* c) { canvases_.add(c); }
    void Remove(Canvas* c) { canvases_.remove(c); }
    const std::vector<Canvas*>& canvases() const { return canvases_.items(); }
    // The screen size of the last layout ({-1, -1}: none yet).
    std::pair<int, int> laidOutFor{-1, -1};
    // What the last layout saw: rectangle edits and the tree's shape. While these and the
    // screen stay, every rectangle is where that layout put it.
    std::uint64_t laidOutEdits = 0, laidOutShape = 0;

private:
    Registry<Canvas> canvases_;
};

// Active root canvases by sortingOrder, then hierarchy order.
std::vector<Canvas*> RootCanvases(Scene& scene);
// Calls `fn` for every active object under the root canvases in drawing order.
void WalkUi(Scene& scene, const std::function<void(const UiNode&)>& fn);

namespace UiLayout {
// Places root canvases over the screen and re-applies every RectTransform (and slider
// visuals), parents first; the walk over the rectangles is skipped while no rectangle, no
// object's activity or parent and not the screen changed since the last one.
void Update(Scene& scene);
// Once a frame is enough: the frame is laid out before it is drawn, and the next frame's input
// hits what was drawn. This lays out only when that layout is missing: another scene, another
// screen size, or nothing laid out since Invalidate().
void UpdateIfStale(Scene& scene);
void Invalidate(Scene& scene);
}  // namespace UiLayout

}  // namespace hm

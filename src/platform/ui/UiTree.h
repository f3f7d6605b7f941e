#pragma once
// Walks the interface in drawing order: root canvases by sortingOrder, then each canvas's
// active objects depth first (parents before children, siblings in order), with the canvas
// groups' alpha and raycast blocking carried down, and the shrink of pressed controls.
#include <functional>
#include <vector>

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

std::vector<Canvas*> RootCanvases(Scene& scene);
// Calls `fn` for every active object under the root canvases in drawing order.
void WalkUi(Scene& scene, const std::function<void(const UiNode&)>& fn);

namespace UiLayout {
// Places root canvases over the screen and re-applies every RectTransform (and slider
// visuals), parents first.
void Update(Scene& scene);
}  // namespace UiLayout

}  // namespace hm

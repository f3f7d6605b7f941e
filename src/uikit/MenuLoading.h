#pragma once
// The front end's loading sequence: the next scene loads in the background with activation held
// back, while a bar fills at its own pace and its label shows the percentage. The scene comes
// in once it is loaded and the bar is full; the bar never waits for the load and the load never
// cuts the bar short. `onActivate` runs in the step that lets the scene in.
#include <functional>
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class Slider;
class Text;

// A full bar takes 1 / fillPerSecond seconds of game time.
Routine MenuLoading(std::string target, Ref<Slider> bar, Ref<Text> label, float fillPerSecond,
                    std::function<void()> onActivate = {});

}  // namespace hm

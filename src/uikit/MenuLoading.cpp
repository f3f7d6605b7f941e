/*
 * Runs a background scene load and a progress bar side by side in one coroutine, then releases the
 * held scene once both are far enough.
 */
#include "uikit/MenuLoading.h"

#include "core/LeveLManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hm {

Routine MenuLoading(std::string target, Ref<Slider> bar, Ref<Text> label, float fillPerSecond,
                    std::function<void()> onActivate) {
    co_await NextFrame{};
    auto op = SceneManager::LoadSceneAsync(target);
    op->allowSceneActivation = false;
    bool let = false;
    while (!op->isDone()) {
        if (Slider* b = bar.get()) {
            b->setValue(b->value() + fillPerSecond * Time::deltaTime());
            if (Text* t = label.get()) t->text = LeveLManager::LoadingLabel(b->value());
            // The bar's value must land exactly on 1, and `let` keeps the release and onActivate
            // to one run while the loop waits for isDone.
            if (!let && op->progress() >= 0.9f && b->value() == 1.0f) {
                op->allowSceneActivation = true;
                let = true;
                if (onActivate) onActivate();
            }
        }
        co_await NextFrame{};
    }
}

}  // namespace hm

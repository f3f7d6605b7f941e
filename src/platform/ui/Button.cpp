/*
 * Fires onClick for an active, enabled and interactable button; a pointer click on one that is
 * only not interactable fires onRefused instead.
 */
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/scene/SceneObject.h"

namespace hm {

Button::Button() {
    // The static's initialiser runs once, however many buttons are built.
    static const bool installed = [] {
        EventSystem::InstallClickHandler();
        return true;
    }();
    (void)installed;
}

bool Button::Press() {
    if (!gameObject().activeInHierarchy() || !enabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (Press()) return;
    if (gameObject().activeInHierarchy() && enabled()) onRefused.Invoke();
}

void Button::DumpFields(nlohmann::json& out) const {
    Super::DumpFields(out);
    out["interactable"] = interactable;
}

}  // namespace hm

#include "controls/BackKey.h"

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace hm {

void BackKey::Update() {
    // Each press acts, also two in one slow frame (a quick Back-Back as a panel slides in).
    for (int n = Input::GetKeyPresses(KeyCode::Escape); n > 0; --n) Back();
}

void BackKey::Back() {
    for (const Rule& r : rules) {
        SceneObject* panel = r.shown.get();
        if (!panel || !panel->activeInHierarchy()) continue;
        // A missing button still reaches the return, so `otherwise` stays quiet.
        if (Button* b = r.press.get()) b->Press();
        return;
    }
    otherwise.Invoke();
}

void BackKey::DumpFields(nlohmann::json& out) const {
    Behaviour::DumpFields(out);
    auto& rs = out["rules"] = nlohmann::json::array();
    for (const Rule& r : rules) {
        SceneObject* panel = r.shown.get();
        Button* b = r.press.get();
        rs.push_back({{"shown", panel ? panel->name : ""}, {"press", b ? b->gameObject().name : ""}});
    }
}

}  // namespace hm

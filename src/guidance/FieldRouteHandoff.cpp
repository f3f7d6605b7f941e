#include "guidance/FieldRouteHandoff.h"

#include "core/GameManager.h"
#include "farming/Field_Controller.h"
#include "farming/LevelGoals.h"
#include "guidance/PathSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace hm {

void FieldRouteHandoff::Start() {
    if (LevelGoals* script = FindObjectOfType<LevelGoals>()) {
        script_ = script;
        if (script->_cornField) fields_.push_back(script->_cornField);
        if (script->_wheatField) fields_.push_back(script->_wheatField);
    }
    for (auto& f : fields_)
        if (Field_Controller* fc = f.get()) worked_ += fc->triggerCounter;
}

void FieldRouteHandoff::Update() {
    float worked = 0.0f;
    for (auto& f : fields_)
        if (Field_Controller* fc = f.get()) worked += fc->triggerCounter;
    const bool newPatch = worked > worked_;
    worked_ = worked;
    if (!newPatch || PathSystem::currpoint >= PathSystem::temp) return;
    // Only the route that leads to the field: one handed out after it (on to the shop) is the
    // next errand, however long the working part stays on.
    LevelGoals* script = script_.get();
    if (!script || !script->currentGoal().field) return;
    // The route is the driven vehicle's: the one parked in the yard leaves it be.
    GameManager* gm = GameManager::instance();
    const int v = GameManager::vehicle;
    if (!gm || v < 0 || v >= static_cast<int>(gm->playerVehicles.size()) ||
        gm->playerVehicles[static_cast<size_t>(v)].get() != &gameObject())
        return;
    auto* ps = gameObject().GetComponent<PathSystem>();
    if (!ps) return;
    for (int i = PathSystem::currpoint; i < PathSystem::temp && i < static_cast<int>(ps->waypoints.size()); ++i)
        if (Transform* w = ps->waypoints[static_cast<size_t>(i)].get()) w->gameObject().SetActive(false);
    PathSystem::currpoint = PathSystem::temp;
    PathSystem::Looknow = false;
    if (SceneObject* arrow = ps->Arrow.get()) arrow->SetActive(false);
}

}  // namespace hm

/*
 * Keeps the WORK button's look and the hint above it in step with the driven machine. Both
 * components recompute their state in LateUpdate from Farm_Machinery::OfDriven, and the hint also
 * reads the level's current goal.
 */
#include "hud/WorkSwitchLook.h"

#include "core/Prompts.h"
#include "farming/Farm_Machinery.h"
#include "farming/LevelGoals.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hm {

void WorkSwitchLook::LateUpdate() {
    const Farm_Machinery* m = Farm_Machinery::OfDriven();
    idle_ = m && !m->hasWorkingPart();
    // Idle wins over a lit indicator. With no driven machine idle_ is false, so the indicator
    // alone decides.
    on_ = !idle_ && indicator && indicator->activeSelf();
    if (Image* f = face.get()) f->color = on_ ? onColor : idle_ ? idleColor : offColor;
    if (Text* t = label.get()) t->text = on_ ? onText : offText;
}

std::string WorkHint::Line(const LevelGoals* s) {
    const Farm_Machinery* m = Farm_Machinery::OfDriven();
    if (!s || !m) return "";
    const ScriptGoal g = s->currentGoal();
    // A hint is due only for an unfinished field goal that needs work from this very machine type,
    // while its working part exists and is off.
    if (g.finished || !g.field || !g.working || m->_machineType != g.machine || !m->hasWorkingPart() || m->working())
        return "";
    if (IsHarvester(m->_machineType)) return "{Press Work} to switch the header on";
    return std::string("{Press Work} to switch the ") + MachineTitle(m->_machineType) + " on";
}

void WorkHint::LateUpdate() {
    // Only the chosen level's environment is active, so its script is the one found; looked
    // for again now and then on a scene without one.
    if (!goals_ && (search_ -= Time::unscaledDeltaTime()) <= 0.0f) {
        // search_ starts at 0, so the first frame looks at once and later tries come a second
        // apart.
        goals_ = FindObjectOfType<LevelGoals>();
        search_ = 1.0f;
    }
    std::string line = Line(goals_.get());
    for (const auto& o : yieldTo)
        if (o.get() && o.get()->activeInHierarchy()) line.clear();
    if (SceneObject* p = panel.get(); p && p->activeSelf() != !line.empty()) p->SetActive(!line.empty());
    if (PromptText* t = label.get(); t && !line.empty() && t->prompt != line) t->Show(line);
}

}  // namespace hm

#include "hud/GoalHelp.h"

#include "core/Prompts.h"
#include "farming/Farm_Machinery.h"
#include "farming/LevelGoals.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace hm {

std::string GoalHelp::Line(const std::string& tip) {
    // An implement the level does not want comes off first, whatever the goal's text says.
    if (const Farm_Machinery* fm = Farm_Machinery::OfDriven(); fm && fm->isMounted)
        if (const MachineType wanted = Farm_Machinery_Parts::WantedInstead(fm->_machineType); wanted != MachineType::Tractor)
            return "Now: " + prompts::Expand(Farm_Machinery_Parts::UnwantedLine(fm->_machineType, wanted));
    // Only the chosen level's environment is active, so its script is the one found.
    const LevelGoals* s = FindObjectOfType<LevelGoals>();
    if (!s) return tip;
    const ScriptGoal g = s->currentGoal();
    const std::string text = g.finished ? "" : s->goalText(g.text);
    return text.empty() ? tip : "Now: " + prompts::Expand(text);
}

void GoalHelp::OnEnable() {
    if (Text* t = label.get()) t->text = Line(tip);
}

}  // namespace hm

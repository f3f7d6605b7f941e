#include "hud/GoalHelp.h"

#include "core/Prompts.h"
#include "farming/LevelGoals.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace hm {

std::string GoalHelp::Line(const std::string& tip) {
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

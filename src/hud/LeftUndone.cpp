#include "hud/LeftUndone.h"

#include <algorithm>
#include <cmath>

#include "core/Prompts.h"
#include "farming/LevelGoals.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace hm {

namespace {

// A goal whose banner has no text still says what it wants.
std::string described(const ScriptGoal& g) {
    if (g.mountStep && IsImplement(g.machine)) return std::string("Hitch the ") + MachineTitle(g.machine);
    if (g.field) return "Work the field";
    if (g.route) return "Follow the gates";
    if (g.target) return "Reach the marked place";
    return "";
}

// "The field: 23% done, 47% wanted": the share rounded down, as the HUD's pill shows it, so a
// loss never reads as reached.
std::string fieldLine(float done, float wanted) {
    const int d = static_cast<int>(std::floor(std::max(done, 0.0f) + 1e-4f));
    const int w = static_cast<int>(std::ceil(std::max(wanted, 0.0f) - 1e-4f));
    return "The field: " + std::to_string(d) + "% done, " + std::to_string(w) + "% wanted";
}

}  // namespace

std::string LeftUndone::Line(const LevelGoals& s) {
    const ScriptGoal g = s.currentGoal();
    if (g.finished) return "";
    std::string text = prompts::Expand(s.goalText(g.text));
    if (text.empty()) text = described(g);
    std::string line = text.empty() ? "" : "Still to do: " + text;
    // The field the goal works, or, before the field is reached, the least-worked field the
    // level counts.
    float done = -1.0f, wanted = -1.0f;
    if (Field_Controller* f = g.field.get(); f && g.share > 0.0f) {
        done = f->CurrentProgress;
        wanted = g.share;
    } else if (s.fieldGoal() >= 0.0f) {
        for (Field_Controller* f : {s.checkWheat ? s._wheatField.get() : nullptr, s.checkCorn ? s._cornField.get() : nullptr})
            if (f) done = done < 0.0f ? f->CurrentProgress : std::min(done, f->CurrentProgress);
        wanted = s.fieldGoal();
    }
    if (done >= 0.0f && wanted > 0.0f) line += (line.empty() ? "" : "\n") + fieldLine(done, wanted);
    return line;
}

std::string LeftUndone::Line() {
    // Only the chosen level's environment is active, so its script is the one found.
    const LevelGoals* s = FindObjectOfType<LevelGoals>();
    return s ? Line(*s) : "";
}

void LeftUndone::OnEnable() {
    if (Text* t = label.get()) t->text = Line();
}

}  // namespace hm

#pragma once
// Makes the WORK button say plainly whether the working part is on: its colour and its label
// follow the HUD's "working" indicator, which the machinery sets every tick. With nothing to
// switch (the bare tractor, the trolley) it stands greyed out; a press then says why.
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/scene/Component.h"

namespace hm {

class Image;
class LevelGoals;
class PromptText;
class Text;

class WorkSwitchLook : public Behaviour {
    HM_COMPONENT(WorkSwitchLook, Behaviour)
public:
    Ref<SceneObject> indicator;  // VHUD_Managera.machineReady
    Ref<Image> face;
    Ref<Text> label;
    Color onColor = Color(0.3f, 0.69f, 0.31f, 1.0f);
    Color offColor = Color(0.45f, 0.47f, 0.5f, 0.7f);
    Color idleColor = Color(0.45f, 0.47f, 0.5f, 0.3f);  // nothing to switch
    std::string onText = "WORK: ON";
    std::string offText = "WORK: OFF";

    // After the frame ticks, where the machinery has reported its status.
    void LateUpdate() override;
    bool shownOn() const { return on_; }
    bool shownIdle() const { return idle_; }

private:
    bool on_ = false;
    bool idle_ = false;
};

// While the level's field work waits on the driven machine's working part, a line over the
// WORK button says to switch it on ("Press WORK (F) to switch the Spraying Machine on"); it
// stays up with the banner that sets the field goal, so the goal's own words need not say it.
class WorkHint : public Behaviour {
    HM_COMPONENT(WorkHint, Behaviour)
public:
    Ref<SceneObject> panel;
    Ref<PromptText> label;
    // Up, any of these has the say: the hint waits (on a narrow screen it would lie on them).
    std::vector<Ref<SceneObject>> yieldTo;

    void LateUpdate() override;
    // The hint for `goals` (the running level's script) now, "" when none is due.
    static std::string Line(const LevelGoals* goals);

private:
    Ref<LevelGoals> goals_;
    float search_ = 0.0f;
};

}  // namespace hm

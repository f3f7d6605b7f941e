#pragma once
// What the running level's script asks, for those below the scripts that follow it (the
// guidance, the HUD's pointer and progress pill, the autopilot): its goal now, its field share
// and its two field slots. The level scripts fill it; readers need not know any script.
#include <string>

#include "farming/FarmTypes.h"
#include "farming/Field_Controller.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace hm {

// What a level script wants of whoever drives, now.
struct ScriptGoal {
    bool finished = false;  // nothing left to drive for: hold the brakes
    int vehicle = -1;       // the player's vehicle to drive (GameManager's index), -1 the one in use
    MachineType machine = MachineType::Tractor;  // the implement to have mounted (Tractor: none)
    bool working = false;    // ... with its working part switched on
    bool mountStep = false;  // the mounting is the step itself: mount, switch on, and hold there
    bool route = false;      // follow the route handed out (before the field, until work starts)
    Ref<Field_Controller> field;  // the field to work ...
    float share = 0.0f;           // ... until this percentage of it is done
    Ref<Transform> target;        // a spot to drive to
    const char* place = nullptr;  // where the goal leads when neither target nor field says (the way home)
    bool carefully = false;       // at manoeuvring speed (through a gate)
    // How the driver takes the goal: looked at afresh every frame, or one activity after the
    // other (implement, switch, route, field), each finished before the next, a frame between.
    bool phased = false;
    int text = -1;  // the banner text that says this goal (an index of the script's texts), or -1
};

// What the trolley carries.
enum class Cargo { None, Grain, Crates, Animals };

class LevelGoals : public Behaviour {
    HM_COMPONENT_TYPE(LevelGoals, Behaviour)
public:
    bool checkWheat = false;
    Ref<Field_Controller> _wheatField;
    bool checkCorn = false;
    Ref<Field_Controller> _cornField;

    // The field share (percent) the level asks for, or -1 on levels without field work.
    virtual float fieldGoal() const { return -1.0f; }
    // What to drive for now.
    virtual ScriptGoal currentGoal() const = 0;
    // What the trolley carries now: loaded and not yet delivered.
    virtual Cargo cargo() const { return Cargo::None; }
    // The text of a goal's `text`, "" for none.
    virtual std::string goalText(int text) const { return (void)text, std::string(); }
    // The implement the level wants on the tractor now, or next once a step without one is
    // met; Tractor when it names none (or says in its own words when another one is wrong).
    virtual MachineType wantedImplement() const {
        const ScriptGoal g = currentGoal();
        return !g.finished && IsImplement(g.machine) ? g.machine : MachineType::Tractor;
    }
};

// The gates that scripts count, as the trigger volumes of the guidance report them.
struct GateCounts {
    static inline int level1 = 0;    // the first drive's "Drive" and "Feild" gates
    static inline int farmShop = 0;  // 2 once the farm shop's zone is reached
};

}  // namespace hm

#pragma once
// Free practice: asks for one implement and says so once it is on; pays nothing and never ends
// the level, so the farm stays open to drive, switch implements and work any field.
// It guides a new player through the farm one implement at a time: the implement the goal wants
// glows, a hitch names the field it works (the one the pointer names and the beam marks) and
// whether WORK must go on, the field's share shows while it is worked, and a field done (or an
// implement that fits no field left) says to drop it and take the next.
#include "farming/scripts/LevelScript.h"

namespace hm {

class Tractor_Tutorial_Script : public LevelScriptBase {
    HM_COMPONENT(Tractor_Tutorial_Script, LevelScriptBase)
public:
    static inline const std::string kFirstMessage = "Go And Attached the Required Machinery Part";

    static constexpr float kWholeField = 100.0f;  // percent: a field is done once all of it is worked
    // The goal's text index of the current hint (the script's own texts come before it).
    static constexpr int kHintText = 1000;

    MachineType _machineType = MachineType::Plaining_Machine;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void InitializeFields();
    ScriptGoal currentGoal() const override;
    std::string goalText(int text) const override;
    // Any implement whose field waits is the one wanted here; one that fits no field left is
    // said by the farm's own banner.
    MachineType wantedImplement() const override { return MachineType::Tractor; }

    // Whether `m` works `f` in the state it is in (by the machine table), whatever its share.
    static bool Works(MachineType m, const Field_Controller& f);
    // The first of the farm's fields that `m` works and that is not done yet, or null.
    Field_Controller* waitingFor(MachineType m) const;
    // The implement to take next: the one asked for while its field waits, else the first whose
    // field waits (in the farm's field order); Tractor once every field is done.
    MachineType nextImplement() const;
    // The banner a change of situation posts ("" for none) and the help's line for now, with
    // their controls as {Press Action} places.
    std::string hint() const;

private:
    enum class Situation { Opening, Fetch, Wrong, Switch, Work, Done, AllDone };
    struct Now {
        Situation what = Situation::Opening;
        MachineType carried = MachineType::Tractor;
        Ref<Field_Controller> field;
        bool operator==(const Now& o) const { return what == o.what && carried == o.carried && field.get() == o.field.get(); }
    };
    Now now() const;
    void glow(MachineType t);

    std::vector<Ref<Field_Controller>> fields_;
    bool ready_ = false;  // the fields have their starting states
    Now shown_;           // the situation the last banner was for
    Ref<Field_Controller> worked_;  // the field being worked, to say when it is done
    MachineType glowing_ = MachineType::Tractor;
};

}  // namespace hm

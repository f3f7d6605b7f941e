#pragma once
// What every level script shares: a list of steps, each a test and what happens when it is
// met, tested first unmet first while time runs (one step a frame); coins for each met step,
// banner texts posted into slots, one level-end request, and the two field slots. Each script
// also says what it wants of the driver now (its goal), which is all the autopilot plays from.
#include <functional>
#include <string>
#include <vector>

#include "core/Earning.h"
#include "farming/LevelGoals.h"

namespace hm {

class GameManager;
class MobileControlsUI;

class LevelScriptBase : public LevelGoals {
    HM_COMPONENT_TYPE(LevelScriptBase, LevelGoals)
public:
    Ref<GameManager> parent;
    bool levelComplete = false;
    std::vector<bool> Objectives;
    std::vector<Ref<SceneObject>> Activities;
    CropStatus _wheatCropStatus = CropStatus::Riped;
    CropStatus _cornCropStatus = CropStatus::Riped;
    std::vector<std::string> Objectives_Text;
    std::vector<std::string> Messages;
    bool coRoutine = false;
    bool coRoutineDone = false;
    Ref<MobileControlsUI> mobileControls;
    int _score = 0;

    int objectivesMet() const;
    Routine Delayed_Objective(float time);

    // The autopilot's question: what to drive for now.
    ScriptGoal currentGoal() const override;

    void Update() override;

protected:
    // One step: the objective it sets, its test, what happens once it is met, and what goes on
    // while it waits (optional).
    struct Step {
        size_t objective;
        std::function<bool()> met;
        std::function<void()> then;
        std::function<void()> meanwhile;
    };
    // The script's steps in order; set in Start.
    std::vector<Step> steps;
    // While true the steps are not tested at all.
    virtual bool held() const { return false; }

    // Pays a met step, counted under what it was for.
    void pay(int amount, Earning kind);
    void post(size_t text, int slot);
    // Posts one text per checked slot, from `first` on, each into the slot before its index.
    void postPerSlot(size_t first);
    // The text postPerSlot(first) posts for field `f`: the corn slot's follows the wheat slot's.
    int slotText(size_t first, const Field_Controller* f) const;

public:
    std::string goalText(int text) const override {
        return text >= 0 && text < static_cast<int>(Objectives_Text.size()) ? Objectives_Text[static_cast<size_t>(text)] : "";
    }

protected:
    void endLevel();
    void lightTool(MachineType t);
    void enableGate(const Ref<SceneObject>& gate);
    void setActivity(size_t i, bool on);
    SceneObject* drivenVehicle() const;
    MachineType drivenMachine() const;  // what the driven vehicle is now
    bool mounted(MachineType t) const { return drivenMachine() == t; }
    // Every checked field has reached `share` percent (the wheat slot's and the corn slot's own).
    bool checkedFieldsAt(float share) const { return checkedFieldsAt(share, share); }
    bool checkedFieldsAt(float wheatShare, float cornShare) const;
    // The opening most scripts share: the fields take their starting states half a second in,
    // `tool` glows at its pick-up point and the first text goes up.
    void openWith(MachineType tool);
    // The checked field still below `share` percent to work now, or null: with both slots
    // checked, the one the driver last stood on (the work there counts as much, and a guide that
    // led them off it would say it did not), else the first.
    Field_Controller* fieldToWork(float share) const;
    // The field of the first checked slot (wheat before corn).
    Field_Controller* checkedField() const;
    // The level's zone of a name (a sibling of the script), or null.
    Transform* zone(const char* name) const;
    void placeDriven(Transform* at);
    // The driven vehicle has `t` on its hitch from the start: its pick-up point is taken away.
    void hitchNow(MachineType t);
    // The usual preparation: the first checked slot's field gets its starting state.
    void prepareFirstCheckedSlot();
    // Both slots' fields (those the level has) get their starting states, the wheat slot first.
    void prepareBothSlots();
    // The vehicle in activity `i` is this machine now.
    bool activityIs(size_t i, MachineType t) const;
    // The target spot in activity `i` has been reached by the right machine.
    bool targetDone(size_t i) const;
    // The first shown target spot among the activities that still waits for a vehicle, or null.
    Transform* pendingTarget() const;

private:
    // With both slots checked: the field the driven vehicle last stood on.
    void noteFieldUnderDriver();
    Ref<Field_Controller> standsOn_;
};

}  // namespace hm

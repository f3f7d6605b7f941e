#pragma once
// What every level script shares: steps tested in order while time runs, coins for each met
// step, banner texts posted into slots, one level-end request, and the two field slots.
#include <string>
#include <vector>

#include "farming/FarmTypes.h"
#include "platform/scene/Component.h"

namespace hm {

class Field_Controller;
class GameManager;
class MobileControlsUI;

class LevelScriptBase : public Behaviour {
public:
    Ref<GameManager> parent;
    bool levelComplete = false;
    std::vector<bool> Objectives;
    std::vector<Ref<SceneObject>> Activities;
    bool checkWheat = false;
    CropStatus _wheatCropStatus = CropStatus::Riped;
    Ref<Field_Controller> _wheatField;
    bool checkCorn = false;
    CropStatus _cornCropStatus = CropStatus::Riped;
    Ref<Field_Controller> _cornField;
    std::vector<std::string> Objectives_Text;
    std::vector<std::string> Messages;
    bool coRoutine = false;
    bool coRoutineDone = false;
    Ref<MobileControlsUI> mobileControls;
    int _score = 0;

    int objectivesMet() const;
    Routine Delayed_Objective(float time);

protected:
    void pay(int amount);
    void post(size_t text, int slot);
    void endLevel();
    void lightTool(MachineType t);
    SceneObject* drivenVehicle() const;
    MachineType drivenMachine() const;  // what the driven vehicle is now
    void placeDriven(Transform* at);
    // The usual preparation: the first checked slot's field gets its starting state.
    void prepareFirstCheckedSlot();
};

// Drive along the level's route to its end.
class Return_Farm : public LevelScriptBase {
    HM_COMPONENT(Return_Farm, LevelScriptBase)
public:
    Ref<Transform> spawnPoint;
    MachineType _machineType = MachineType::Trolly;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void InitializeFields();
};

}  // namespace hm

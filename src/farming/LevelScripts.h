#pragma once
// Level scripts beyond the commonest one: driving a route home, and taking the trolley to two
// target spots. They share L1_Script's shape: steps tested in order while time runs, coins for
// each met step, and one level-end request.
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
    void placeDriven(Transform* at);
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

// Hitch the trolley, reach one target spot, then another.
class L10_Script : public LevelScriptBase {
    HM_COMPONENT(L10_Script, LevelScriptBase)
public:
    Ref<SceneObject> toolCollider;

    void Start() override;
    void Update() override;
};

}  // namespace hm

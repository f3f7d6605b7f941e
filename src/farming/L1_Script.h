#pragma once
// The commonest level script: mount the required implement, then work the field until 46.95
// percent of it is done. Steps are tested in order on every frame tick while time runs; each
// met step pays 100 coins; the last one ends the level as completed.
#include <string>
#include <vector>

#include "farming/FarmTypes.h"
#include "platform/scene/Component.h"

namespace hm {

class Field_Controller;
class GameManager;
class MobileControlsUI;

class L1_Script : public Behaviour {
    HM_COMPONENT(L1_Script, Behaviour)
public:
    static constexpr float kFieldThreshold = 46.95f;

    Ref<SceneObject> toolCollider;
    Ref<GameManager> parent;
    bool levelComplete = false;
    MachineType _machineType = MachineType::Plowing_Machine;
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

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void InitializeFields();
    Routine Delayed_Objective(float time);

    // Steps met so far (for the report).
    int objectivesMet() const;

private:
    MachineType drivenMachine() const;
};

}  // namespace hm

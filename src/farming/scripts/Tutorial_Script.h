#pragma once
// The guided first drive: take the wheel, switch the machine on, reach a spot (each 100 coins,
// only while the level opens its guided part); working the field to 46.95 percent completes the
// level at any time.
#include "farming/scripts/LevelScript.h"

namespace hm {

class Tutorial_Script : public LevelScriptBase {
    HM_COMPONENT(Tutorial_Script, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 46.95f;  // percent of the field
    static constexpr size_t kGuided = 0;              // objective that opens the guided part
    static constexpr size_t kFieldStep = 4;           // objective of the field work
    float fieldGoal() const override { return kFieldThreshold; }

    int checkVehicle = 0;  // the vehicle the tutorial hands over (GameManager's index)
    bool changeVehicle = false;
    bool check = false;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void InitializeFields() { prepareFirstCheckedSlot(); }
    ScriptGoal currentGoal() const override;

protected:
    // The guided steps run only while the level opened them.
    bool held() const override { return !Objectives[kGuided]; }

private:
    SceneObject* tutorialVehicle() const;
};

}  // namespace hm

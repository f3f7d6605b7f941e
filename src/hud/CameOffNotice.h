#pragma once
// Says at once when an implement comes off the driven vehicle without the player dropping it
// (driven into another pick-up point): which one, and how to get on, in the words of the device
// in use. It stays a few seconds and goes as soon as anything is hitched again; the guide points
// at what to hitch meanwhile. It never holds the controls.
#include <string>

#include "farming/FarmTypes.h"
#include "platform/scene/Component.h"

namespace hm {

class GameManager;
class LevelGoals;
class PromptText;

class CameOffNotice : public Behaviour {
    HM_COMPONENT(CameOffNotice, Behaviour)
public:
    Ref<GameManager> gm;
    Ref<SceneObject> panel;
    Ref<PromptText> label;
    float showSeconds = 6.0f;

    // The notice's text, its controls still to fill: `lost` came off; `wanted` is the implement
    // the level asks for now (Tractor when it names none).
    static std::string Text(MachineType lost, MachineType wanted);

    void Start() override;
    void Update() override;

private:
    Ref<LevelGoals> script_;
    Ref<SceneObject> watched_;  // the vehicle whose count is `seen_`
    int seen_ = 0;
    float left_ = 0.0f;
};

}  // namespace hm

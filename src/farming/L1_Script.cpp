#include "farming/L1_Script.h"

#include <spdlog/spdlog.h>

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"

namespace hm {

void L1_Script::RegisterMessages(MessageTable& t) {
    t.add("InitializeFields", &L1_Script::InitializeFields);
}

int L1_Script::objectivesMet() const {
    int n = 0;
    for (bool b : Objectives) n += b ? 1 : 0;
    return n;
}

void L1_Script::Start() {
    Invoke("InitializeFields", 0.5f);
    GameManager* gm = parent.get();
    const int tool = static_cast<int>(_machineType) - 2;
    if (gm && tool >= 0 && tool < static_cast<int>(gm->playerTools.size()) && gm->playerTools[static_cast<size_t>(tool)])
        gm->playerTools[static_cast<size_t>(tool)]->SendMessage("EnableParticle");
    if (VHUD_Managera* hud = VHUD_Managera::instance())
        if (!Objectives_Text.empty()) hud->SetMessage(Objectives_Text[0], 0);
    if (SceneObject* gate = toolCollider.get())
        if (auto* box = gate->GetComponent<BoxCollider>()) box->setEnabled(true);
}

void L1_Script::InitializeFields() {
    if (checkWheat) {
        if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
    } else if (checkCorn) {
        if (_cornField) _cornField->SetStatus(_cornCropStatus);
    }
}

Routine L1_Script::Delayed_Objective(float time) {
    co_await WaitSeconds{time};
    coRoutineDone = true;
}

MachineType L1_Script::drivenMachine() const {
    GameManager* gm = parent.get();
    if (!gm) return MachineType::Tractor;
    const size_t v = static_cast<size_t>(GameManager::vehicle);
    if (v >= gm->playerVehicles.size() || !gm->playerVehicles[v]) return MachineType::Tractor;
    auto* fm = gm->playerVehicles[v]->GetComponent<Farm_Machinery>();
    return fm ? fm->_machineType : MachineType::Tractor;
}

void L1_Script::Update() {
    if (Time::timeScale() <= 0.0f) return;
    if (Objectives.size() < 2) return;
    VHUD_Managera* hud = VHUD_Managera::instance();
    LeveLManager* lm = LeveLManager::instance();
    auto post = [&](size_t text, int slot) {
        if (hud && text < Objectives_Text.size()) hud->SetMessage(Objectives_Text[text], slot);
    };
    if (!Objectives[0]) {
        Objectives[0] = drivenMachine() == _machineType;
        if (Objectives[0]) {
            _score = 100;
            if (lm) lm->UpdateScore(_score);
            if (checkWheat) post(1, 0);
            if (checkCorn) {
                if (checkWheat)
                    post(2, 1);
                else
                    post(1, 0);
            }
        }
        return;
    }
    if (!Objectives[1]) {
        bool met = false;
        if (checkWheat) {
            met = _wheatField && _wheatField->CurrentProgress >= kFieldThreshold;
            if (!Activities.empty() && Activities[0]) Activities[0]->SetActive(true);
        }
        if (checkCorn) {
            met = (checkWheat ? met : true) && _cornField && _cornField->CurrentProgress >= kFieldThreshold;
            if (!Activities.empty() && Activities[0]) Activities[0]->SetActive(true);
        }
        Objectives[1] = met;
        if (Objectives[1] && !levelComplete) {
            _score = 100;
            if (lm) lm->UpdateScore(_score);
            if (GameManager* gm = parent.get()) gm->LevelEnd(0, true, -1);
            levelComplete = true;
        }
    }
}

}  // namespace hm

/*
 * Runs a two-step level by polling. Start posts the first text and opens the gate; Update then
 * waits for the required machine, and after that for the field share, paying for both and ending
 * the level on the second.
 */
#include "farming/L1_Script.h"

#include "farming/Field_Controller.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Time.h"

namespace hm {

void L1_Script::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &L1_Script::InitializeFields); }

void L1_Script::Start() {
    // The call goes by name, so it relies on the entry made in RegisterMessages.
    Invoke("InitializeFields", 0.5f);
    lightTool(_machineType);
    post(0, 0);
    if (SceneObject* gate = toolCollider.get())
        if (auto* box = gate->GetComponent<BoxCollider>()) box->setEnabled(true);
}

void L1_Script::Update() {
    if (Time::timeScale() <= 0.0f) return;
    if (Objectives.size() < 2) return;
    if (!Objectives[0]) {
        Objectives[0] = drivenMachine() == _machineType;
        if (Objectives[0]) {
            pay(100);
            // Wheat alone or corn alone puts text 1 in slot 0; with both, corn's text 2 goes to
            // slot 1.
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
            // With both slots checked both must be done: wheat at 50 and corn at 40 leaves met
            // false.
            met = (checkWheat ? met : true) && _cornField && _cornField->CurrentProgress >= kFieldThreshold;
            if (!Activities.empty() && Activities[0]) Activities[0]->SetActive(true);
        }
        Objectives[1] = met;
        if (Objectives[1] && !levelComplete) {
            pay(100);
            endLevel();
        }
    }
}

}  // namespace hm

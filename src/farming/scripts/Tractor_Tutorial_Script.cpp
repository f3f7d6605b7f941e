#include "farming/scripts/Tractor_Tutorial_Script.h"

#include "hud/VHUD_Managera.h"

namespace hm {

void Tractor_Tutorial_Script::RegisterMessages(MessageTable& t) {
    t.add("InitializeFields", &Tractor_Tutorial_Script::InitializeFields);
}

void Tractor_Tutorial_Script::Start() {
    Invoke("InitializeFields", 0.5f);
    // The banner names no part: the one it means glows, and the guide points at it.
    lightTool(_machineType);
    if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->SetMessage(kFirstMessage, 0);
    steps = {
        {0, [this] { return mounted(_machineType); },
         [this] {
             size_t k = 0;
             if (checkWheat) {
                 post(0, 0);
                 k = 1;
             }
             if (checkCorn) post(k, static_cast<int>(k));
         }},
    };
}

void Tractor_Tutorial_Script::InitializeFields() {
    if (_wheatField) _wheatField->SetStatus(_wheatCropStatus);
    if (_cornField) _cornField->SetStatus(_cornCropStatus);
}

ScriptGoal Tractor_Tutorial_Script::currentGoal() const {
    // The implement it asks for, switched on, over the first slot's field until all of it is
    // done; the level itself never ends.
    ScriptGoal g;
    g.phased = true;
    g.machine = _machineType;
    g.working = true;
    Field_Controller* f = checkedField();
    g.field = f && f->CurrentProgress < kWholeField ? f : nullptr;
    g.share = kWholeField;
    g.finished = !g.field;
    return g;
}

}  // namespace hm

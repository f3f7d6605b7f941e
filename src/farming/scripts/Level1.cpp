#include "farming/scripts/Level1.h"

namespace hm {

void Level1::RegisterMessages(MessageTable& t) { t.add("InitializeFields", &Level1::InitializeFields); }

void Level1::Start() {
    instance = this;
    // The counter outlives the scene: a restarted level must cross its start gate again.
    checkTriggers = 0;
    openWith(_machineType);
    enableGate(toolCollider);
    // Each met step pays 100 and posts the next text per checked slot.
    auto next = [this](int c, bool activate, Earning kind) {
        pay(100, kind);
        count = c;
        postFromCount(activate);
    };
    steps = {
        {0, [] { return checkTriggers == 1; }, [next] { next(1, false, Earning::Gates); }},
        {1, [this] { return mounted(_machineType); },
         [this, next] {
             checkTriggers = 2;
             next(2, true, Earning::Hitch);
         }},
        // Through the field gate, or onto the field some other way and working it: the field
        // is what the gate leads to, and work done there is not held back for the gate.
        {2, [this] { return checkTriggers == 3 || fieldStarted(); },
         [this, next] {
             checkTriggers = 4;
             next(3, false, Earning::Gates);
         }},
        {3, [this] { return checkedFieldsAt(kFieldThreshold); },
         [this] {
             pay(100, Earning::Field);
             endLevel();
         }},
    };
}

bool Level1::fieldStarted() const {
    const Field_Controller* f = checkedField();
    return f && f->CurrentProgress > 0.0f;
}

void Level1::postFromCount(bool activate) {
    if (activate && (checkWheat || checkCorn)) setActivity(0, true);
    postPerSlot(static_cast<size_t>(count));
    if (checkWheat) count += 1;
}

ScriptGoal Level1::currentGoal() const {
    ScriptGoal g;
    if (Objectives.size() < 4 || levelComplete) {
        g.finished = true;
        return g;
    }
    // Its levels check one slot: one text per objective.
    if (!Objectives[0]) {
        // Out through the start gate first.
        g.target = zone("YardGate");
        g.carefully = true;
        g.text = 0;
        return g;
    }
    g.machine = _machineType;
    g.working = true;
    if (!Objectives[1]) {
        g.mountStep = true;
        g.text = 1;
    } else if (!Objectives[2]) {
        g.route = true;
        g.target = zone("FieldGate");
        g.text = 2;
    } else {
        g.field = checkedField();
        g.share = kFieldThreshold;
        g.text = 3;
    }
    return g;
}

}  // namespace hm

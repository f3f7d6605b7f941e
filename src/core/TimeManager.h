#pragma once
// Slow motion and its recovery: drives the global time scale and the physics step together,
// so physics takes the same number of steps per unit of game time at any speed.
#include "platform/scene/Component.h"

namespace hm {

class TimeManager : public Behaviour {
    HM_COMPONENT(TimeManager, Behaviour)
public:
    float slowdownFactor = 0.05f;
    float slowdownLength = 2.0f;  // real seconds to climb one whole unit of time scale
    bool canRevert = true;

    static void RegisterMessages(MessageTable& t);

    void DoSlowmotion(bool _revert);
    void ResetTime();
    void NormaliseTime();
    void Update() override;

    bool speedyRecoveryPending() const { return speedyRecovery; }

private:
    static void apply(float scale);
    bool speedyRecovery = false;
};

}  // namespace hm

#pragma once
// The line on the level-complete panel: it says the next level is open only when this
// completion opened one (a replayed level opens nothing, and the last level has no next), and
// that every level so far is open only when the next one is (a level started from the command
// line on a fresh save opens nothing either).
#include <string>

#include "platform/scene/Component.h"

namespace hm {

class Text;

class CompletionNote : public Behaviour {
    HM_COMPONENT(CompletionNote, Behaviour)
public:
    Ref<Text> note;
    static inline const std::string kOpened = "Great work, farmer! The next level is open.";
    static inline const std::string kReplayed = "Great work, farmer! Every level so far is open.";
    static inline const std::string kWellDone = "Great work, farmer!";
    static inline const std::string kLast = "Great work, farmer! That was the last level of the farm year.";

    void Start() override;
    void LateUpdate() override;

private:
    int unlockedAtStart_ = 0;
    bool written_ = false;
};

}  // namespace hm

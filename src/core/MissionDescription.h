#pragma once
// The mission text of every level and the reward table; keeps a mission label and a reward
// label on the chosen level.
#include <array>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Text;

class MissionDescription : public Behaviour {
    HM_COMPONENT(MissionDescription, Behaviour)
public:
    static const std::array<std::string, 22>& Objective_Text();
    static const std::vector<int>& rewards();

    Ref<Text> ObjectiveTextFields;
    Ref<Text> reward;

    void Update() override;
};

// "0000": at least four digits, zero-padded.
std::string FormatCoins(int amount);

}  // namespace hm

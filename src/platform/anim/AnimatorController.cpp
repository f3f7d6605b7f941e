/*
 * Builds a layered state machine out of plain data and answers name lookups on it. AddState
 * records a state and, as a side effect, the layer's default state and the entry states of
 * enclosing sub-machines, so the order of adding matters. Transitions keep names, not indices, and
 * FindState turns such a name into an index into the layer's states. Nothing here checks that a
 * transition's names exist.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

namespace hm {

std::string AnimatorState::shortName() const {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The result is above zero even for a missing or near-empty clip, so it can serve as a divisor for
// normalized time.
float AnimatorState::length() const {
    if (!motion) return 1.0f;
    const float l = motion->length();
    return l > 1e-6f ? l : 1.0f;
}

AnimatorState& AnimatorLayer::AddState(std::string fullName, ClipPtr clip, float speed) {
    if (states.empty()) defaultState = fullName;
    const auto dot = fullName.rfind('.');
    // For "A.B.Idle" the loop offers "A" and then "A.B"; try_emplace keeps an entry that an
    // earlier state set.
    if (dot != std::string::npos) {
        // Every enclosing sub-machine gets an entry the first time.
        for (size_t p = fullName.find('.'); p != std::string::npos; p = fullName.find('.', p + 1))
            subMachineEntry.try_emplace(fullName.substr(0, p), fullName);
    }
    // fullName is moved last because the default state and the entries above still copy it.
    states.push_back({std::move(fullName), std::move(clip), speed, false});
    return states.back();
}

AnimatorTransition& AnimatorLayer::AddTransition(std::string from, std::string to, float duration) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.duration = duration;
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string to, float duration) {
    return AddTransition("", std::move(to), duration);
}

// Exact full names win over the looser forms, so a state really named like the layer prefix or a
// sub-machine stays reachable.
int AnimatorLayer::FindState(std::string_view n) const {
    auto byFull = [&](std::string_view full) {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == full) return static_cast<int>(i);
        return -1;
    };
    if (int i = byFull(n); i >= 0) return i;
    // In layer "Base Layer", "Base Layer.Sub.Idle" is looked up again as "Sub.Idle". Each pass
    // shortens the name, so the recursion ends.
    if (n.size() > name.size() + 1 && n.substr(0, name.size()) == name && n[name.size()] == '.')
        return FindState(n.substr(name.size() + 1));
    if (auto it = subMachineEntry.find(n); it != subMachineEntry.end()) return byFull(it->second);
    int found = -1;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].shortName() == n) {
            if (found >= 0) return -1;  // ambiguous
            found = static_cast<int>(i);
        }
    return found;
}

AnimatorController::AnimatorController(std::string n) : name(std::move(n)) {}

std::shared_ptr<AnimatorController> AnimatorController::Create(std::string name) {
    return std::make_shared<AnimatorController>(std::move(name));
}

AnimatorLayer& AnimatorController::AddLayer(std::string layerName, float weight) {
    AnimatorLayer l;
    l.name = std::move(layerName);
    l.weight = weight;
    layers.push_back(std::move(l));
    return layers.back();
}

void AnimatorController::AddBool(std::string n, bool def) {
    // Adding a known name again replaces its default and keeps its place in the list.
    for (auto& [k, v] : boolParameters)
        if (k == n) {
            v = def;
            return;
        }
    boolParameters.emplace_back(std::move(n), def);
}

// Clips are compared by pointer and listed in order of first use; states without a clip are
// skipped.
std::vector<const AnimationClip*> AnimatorController::clips() const {
    std::vector<const AnimationClip*> out;
    for (auto& l : layers)
        for (auto& s : l.states)
            if (s.motion && std::find(out.begin(), out.end(), s.motion.get()) == out.end()) out.push_back(s.motion.get());
    return out;
}

}  // namespace hm

#pragma once
// The state machine an Animator runs: layers of named states (each playing a clip), bool
// parameters, and transitions with conditions and exit times. States inside a sub-state
// machine are named "Sub.State"; cross-fading to "Sub" enters the sub-machine's entry state.
// One controller can serve many animators; each animator keeps its own runtime state.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace hm {

struct AnimatorCondition {
    std::string parameter;
    bool value = true;  // the bool must equal this
};

struct AnimatorTransition {
    std::string from;  // full state name; empty for "any state"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;        // normalized time of the source state
    float duration = 0.1f;        // normalized to the source state's length unless fixedDuration
    bool fixedDuration = false;
    float offset = 0.0f;          // normalized start time in the target
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& When(std::string parameter, bool value = true) {
        conditions.push_back({std::move(parameter), value});
        return *this;
    }
};

struct AnimatorState {
    std::string name;  // full name, "Sub.State" inside a sub-machine
    ClipPtr motion;
    float speed = 1.0f;
    // Properties this state does not animate return to their values from before animation.
    bool writeDefaults = false;

    std::string shortName() const;
    // A state without a clip lasts one second.
    float length() const;
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    float weight = 1.0f;  // layer 0 always counts fully
    std::string defaultState;
    // Deques, so references from AddState/AddTransition stay valid as more are added.
    std::deque<AnimatorState> states;
    std::deque<AnimatorTransition> transitions;
    std::map<std::string, std::string, std::less<>> subMachineEntry;

    // The first state added becomes the default one; the first in a sub-machine its entry.
    AnimatorState& AddState(std::string fullName, ClipPtr clip = nullptr, float speed = 1.0f);
    AnimatorTransition& AddTransition(std::string from, std::string to, float duration = 0.1f);
    AnimatorTransition& AddAnyStateTransition(std::string to, float duration = 0.1f);
    // -1 when nothing matches. Accepts a full name, "LayerName.Full", a sub-machine name (its
    // entry) or a short name that only one state has.
    int FindState(std::string_view name) const;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller");
    static std::shared_ptr<AnimatorController> Create(std::string name);

    std::string name;
    std::deque<AnimatorLayer> layers;
    std::vector<std::pair<std::string, bool>> boolParameters;  // with defaults

    AnimatorLayer& AddLayer(std::string name, float weight = 1.0f);
    AnimatorLayer& layer(int i) { return layers.at(static_cast<size_t>(i)); }
    void AddBool(std::string name, bool defaultValue = false);
    // Every clip the controller uses (for binding).
    std::vector<const AnimationClip*> clips() const;
};

using ControllerPtr = std::shared_ptr<AnimatorController>;

}  // namespace hm

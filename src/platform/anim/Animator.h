#pragma once
// Runs an AnimatorController on a scene object: per layer a current state (and the state it
// cross-fades to), bool parameters that drive transitions, playback speed (negative plays
// backwards), and the properties its clips animate, written after every component's
// LateUpdate. Interface animators should run on real time (updateMode UnscaledTime) so a fade
// or a slide finishes while the game is paused; world animators run on game time.
//
// Turning the animator's object off and on again starts it over in its default states with
// the default parameter values (unless keepStateOnDisable).
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace hm {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string fullName;
    std::string shortName;
    float normalizedTime = 0.0f;  // 0 at the start, 1 at the end (looping states keep counting)
    float length = 0.0f;          // seconds
    float speed = 1.0f;
    bool loop = false;
    bool valid = false;
    // True for the full name, the short name or "LayerName.FullName".
    bool IsName(std::string_view name) const;
};

class Animator : public Behaviour {
    HM_COMPONENT(Animator, Behaviour)
public:
    Animator() = default;
    Animator(const Animator& other);  // the controller and settings; runtime state starts fresh

    ControllerPtr runtimeAnimatorController;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false (and a log line) for an unknown name

    // Blends layer `layer` (-1: the first layer that has the state) to `state` over
    // `normalizedDuration` of the current state's length. A normalizedTimeOffset starts the
    // target part way in (default: from its start).
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = std::numeric_limits<float>::quiet_NaN());
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTimeOffset = std::numeric_limits<float>::quiet_NaN());
    // Switches at once.
    void Play(std::string_view state, int layer = -1, float normalizedTime = std::numeric_limits<float>::quiet_NaN());

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // valid while in a transition
    bool IsInTransition(int layer) const;
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float w);

    // Back to the default states and parameter values, with every animated property restored
    // to its value from before the animator first ran.
    void Rebind();
    // Advances by `seconds` (before speed) and writes the pose. The scene's animation system
    // calls it once per frame with the delta of the update mode.
    void Step(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        std::string path;
        AnimProperty property = AnimProperty::PositionX;
        Ref<SceneObject> object;
        float defaultValue = 0.0f;
        // Per layer and state: the index of this binding's curve in the state's clip, or -1.
        // Looked up again when the clip changed since (see curveFor).
        std::vector<std::vector<int>> curves;
    };
    struct LayerState {
        int current = -1;
        float time = 0.0f;  // seconds into the current state
        int next = -1;
        float nextTime = 0.0f;
        float elapsed = 0.0f, duration = 0.0f;
        std::vector<float> from;  // pose when the transition began, per binding
        float weight = 1.0f;
    };

    bool ensureStarted();
    void bind();
    void resetStates();
    void startTransition(int layerIndex, int target, float seconds, float offsetNormalized);
    int resolveLayer(std::string_view state, int layer, int* stateIndex) const;
    const AnimationCurve* curveFor(Binding& b, size_t layer, size_t state) const;
    float readProperty(const Binding& b) const;
    void writeProperty(const Binding& b, float v) const;
    void fireEvents(const AnimatorState& s, float before, float after);
    AnimatorStateInfo infoFor(int layer, int state, float time) const;

    float speed_ = 1.0f;
    std::vector<std::pair<std::string, bool>> params_;
    std::vector<LayerState> layers_;
    std::vector<Binding> bindings_;
    const AnimatorController* boundTo_ = nullptr;
    bool bound_ = false;
    size_t boundShape_ = 0;
    bool started_ = false;
    bool wasDisabled_ = false;
};

}  // namespace hm

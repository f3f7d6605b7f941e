#pragma once
// Starts one named state per layer of the animator on its object (element i on layer i), when
// created and/or each time it becomes active; the scene can also set or reset bool parameters,
// replay the states while layer 0 still shows the expected one, or rebind the animator.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Animator;

class CutsceneActivity : public Behaviour {
    HM_COMPONENT(CutsceneActivity, Behaviour)
public:
    std::vector<std::string> Animation_Name;
    Ref<Animator> anim;
    bool atStart = true;
    bool atOnEnable = false;

    static void RegisterMessages(MessageTable& t);
    void Awake() override;
    void OnEnable() override;

    // nullptr: replay the configured states if layer 0 is in the first of them. A name: fade
    // layer 0 into it again if layer 0 is in that state now. Otherwise nothing happens.
    void PlayAnimation(const std::string* animationName);
    void SetBool(const std::string& _name);
    void ResetBool(const std::string& _name);
    void StopAnimation();

private:
    void playStates();
    // The scene binding: an empty name stands for none.
    void PlayAnimationByName(const std::string& animationName);
};

}  // namespace hm

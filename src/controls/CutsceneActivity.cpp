/*
 * Cross-fades the animator's layers into the configured states from Awake, from OnEnable or from a
 * PlayAnimation message, all through playStates. The remaining messages act on the same animator
 * reference, which Awake fills from the component's own object.
 */
#include "controls/CutsceneActivity.h"

#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
constexpr float kFade = 0.1f;  // normalized transition duration
}

void CutsceneActivity::RegisterMessages(MessageTable& t) {
    t.add("PlayAnimation", &CutsceneActivity::PlayAnimationByName);
    t.add("SetBool", &CutsceneActivity::SetBool);
    t.add("ResetBool", &CutsceneActivity::ResetBool);
    t.add("StopAnimation", &CutsceneActivity::StopAnimation);
}

void CutsceneActivity::Awake() {
    anim = gameObject().GetComponent<Animator>();
    if (atStart) playStates();
}

void CutsceneActivity::OnEnable() {
    if (atOnEnable) playStates();
}

void CutsceneActivity::playStates() {
    // Looks again because the reference is still empty if Awake found no animator.
    if (!anim) anim = gameObject().GetComponent<Animator>();
    Animator* a = anim.get();
    if (!a) return;
    const int layers = a->layerCount();
    // Stops at the shorter of the two lists: with 3 layers and 2 names, layers 0 and 1 fade and
    // layer 2 is left alone.
    for (int i = 0; i < layers && i < static_cast<int>(Animation_Name.size()); ++i)
        a->CrossFade(Animation_Name[static_cast<size_t>(i)], kFade, i);
}

void CutsceneActivity::PlayAnimation(const std::string* animationName) {
    Animator* a = anim.get();
    // The state query below reads layer 0, so an animator without layers has to leave here.
    if (!a || a->layerCount() == 0) return;
    const AnimatorStateInfo now = a->GetCurrentAnimatorStateInfo(0);
    if (animationName) {
        if (now.IsName(*animationName)) a->CrossFade(*animationName, kFade, 0);
    } else if (!Animation_Name.empty() && now.IsName(Animation_Name[0])) {
        playStates();
    }
}

void CutsceneActivity::PlayAnimationByName(const std::string& animationName) {
    PlayAnimation(animationName.empty() ? nullptr : &animationName);
}

void CutsceneActivity::SetBool(const std::string& _name) {
    if (anim) anim->SetBool(_name, true);
}

void CutsceneActivity::ResetBool(const std::string& _name) {
    if (anim) anim->SetBool(_name, false);
}

void CutsceneActivity::StopAnimation() {
    if (anim) anim->Rebind();
}

}  // namespace hm

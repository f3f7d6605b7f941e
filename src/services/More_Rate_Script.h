#pragma once
// The star-rating panel and the more-games panel: one to three stars thank the player, four or
// five reveal the submit control (bound in the scene to the store's rate page).
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class More_Rate_Script : public Behaviour {
    HM_COMPONENT(More_Rate_Script, Behaviour)
public:
    Ref<SceneObject> MoreAppsPanel;
    Ref<SceneObject> RateUsPanel;
    std::vector<Ref<SceneObject>> EmptyStars;   // left to right
    std::vector<Ref<SceneObject>> FilledStars;  // left to right, drawn over the outlines
    Ref<SceneObject> ThanksText;
    Ref<SceneObject> submitButton;

    static void RegisterMessages(MessageTable& t);
    void RateUs();
    void moreApp();
    void OnCancel();
    // `i` is the 0-based star: 0 one star .. 4 five stars.
    void ActivateStars(int i);
    void OnReset();
    // The submit control: the store page of the game.
    void OnSubmit();
};

}  // namespace hm

#pragma once
// The splash scene's controller: on the very first launch it shows the terms panel and waits
// for an answer; on every later launch it moves on to the main menu after 2 s. In any other
// scene it only swaps the splash background for a privacy button, and an answer there is
// recorded without leaving the scene.
#include <string>

#include "platform/scene/Component.h"
#include "core/SceneNames.h"

namespace hm {

class SplashManage : public Behaviour {
    HM_COMPONENT(SplashManage, Behaviour)
public:
    std::string MainMenuName = scenes::MainMenu;
    Ref<SceneObject> TermsPanel;
    Ref<SceneObject> PrivacyButton;
    Ref<SceneObject> Background;
    bool userConsent = false;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void OnClickYes();
    void OnClickNo();
    void LoadNextScene();

private:
    bool inSplash() const;
    void answer(int consent);
};

}  // namespace hm

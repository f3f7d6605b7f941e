/*
 * Records the player's answer to the terms and schedules the move to the main menu, taking build
 * index 0 to mean the splash scene. Start sets the timer itself once the terms have been answered;
 * otherwise it leaves that to answer(), which both buttons call.
 */
#include "screens/splash/SplashManage.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "core/SavedKeys.h"

namespace hm {

// Invoke and the button listeners refer to these methods by name, so a renamed entry must change
// there too.
void SplashManage::RegisterMessages(MessageTable& t) {
    t.add("OnClickYes", &SplashManage::OnClickYes);
    t.add("OnClickNo", &SplashManage::OnClickNo);
    t.add("LoadNextScene", &SplashManage::LoadNextScene);
}

bool SplashManage::inSplash() const {
    const Scene* s = SceneManager::GetActiveScene();
    return s && s->buildIndex() == 0;
}

void SplashManage::Start() {
    if (!inSplash()) {
        if (Background) Background->SetActive(false);
        if (PrivacyButton) PrivacyButton->SetActive(true);
        return;
    }
    if (PlayerPrefs::GetInt(keys::termsShown, 0) == 0) {
        if (TermsPanel) TermsPanel->SetActive(true);
        return;
    }
    userConsent = PlayerPrefs::GetInt(keys::userConsent, 0) != 0;
    Invoke("LoadNextScene", 2.0f);
}

void SplashManage::answer(int consent) {
    PlayerPrefs::SetInt(keys::userConsent, consent);
    // Set for a refusal as well, so the panel does not return after No.
    PlayerPrefs::SetInt(keys::termsShown, 1);
    userConsent = consent == 1;
    if (TermsPanel) TermsPanel->SetActive(false);
    if (inSplash()) Invoke("LoadNextScene", 0.5f);
}

void SplashManage::OnClickYes() { answer(1); }
void SplashManage::OnClickNo() { answer(0); }

void SplashManage::LoadNextScene() {
    if (inSplash()) SceneManager::LoadScene(MainMenuName);
}

}  // namespace hm

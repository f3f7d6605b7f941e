/*
 * Turns app lifecycle events into a level pause and an audio pause. Leaving events pause a running
 * level through its own pause handler and set the away flag; returning events restore only the
 * audio, so the level waits for the player. Events arrive only between Install and Uninstall.
 */
#include "services/FocusPause.h"

#include "core/LeveLManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "services/SettingPanel.h"

namespace hm {

void FocusPause::Install() {
    // A non-zero id means already subscribed; a second subscription would handle every event
    // twice.
    if (subscription_) return;
    subscription_ = AppLifecycle::Subscribe(&FocusPause::Handle);
}

void FocusPause::Uninstall() {
    if (subscription_) AppLifecycle::Unsubscribe(subscription_);
    subscription_ = 0;
    away_ = false;
}

namespace {
// The level in play, if one is running: started, not over, not already paused.
LeveLManager* runningLevel() {
    Scene* s = SceneManager::GetActiveScene();
    if (!s) return nullptr;
    LeveLManager* lm = s->FindObjectOfType<LeveLManager>();
    if (!lm || lm->levelEnded() || std::string(LeveLManager::Outcome()) != "running") return nullptr;
    if (Time::timeScale() <= 0.0f) return nullptr;  // mission, help or pause panel up
    const size_t pause = LeveLManager::kPausePanel;
    // The panel list must reach the pause index, and the panel must exist and be closed, or the
    // level does not count as running.
    if (lm->panels.size() <= pause || !lm->panels[pause] || lm->panels[pause]->activeSelf()) return nullptr;
    return lm;
}
}  // namespace

void FocusPause::Handle(AppEvent e) {
    switch (e) {
        case AppEvent::FocusLost:
        case AppEvent::Minimised:
        case AppEvent::WillEnterBackground:
            if (LeveLManager* lm = runningLevel()) lm->OnPauseClick();
            away_ = true;
            AudioListener::setPause(true);
            if (e == AppEvent::WillEnterBackground) PlayerPrefs::Save();
            break;
        case AppEvent::FocusGained:
        case AppEvent::Restored:
        case AppEvent::DidEnterForeground:
            // The flag is no counter: after FocusLost and Minimised, the first return event clears
            // it and the second stops here.
            if (!away_) break;
            away_ = false;
            // Audio the settings dialog paused stays paused.
            AudioListener::setPause(SettingPanel::issound);
            break;
    }
}

}  // namespace hm

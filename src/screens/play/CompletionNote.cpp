/*
 * Picks the completion line by comparing the unlocked count saved at Start with the count when the
 * note first becomes visible, then writes it once.
 */
#include "screens/play/CompletionNote.h"

#include "core/GameManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "core/SavedKeys.h"

namespace hm {

void CompletionNote::Start() { unlockedAtStart_ = PlayerPrefs::GetInt(keys::unlockedLevels, 0); }

void CompletionNote::LateUpdate() {
    Text* t = note.get();
    if (written_ || !t || !t->gameObject().activeInHierarchy()) return;
    written_ = true;
    // With levels at 2, below Total_Levels, a count going from 3 to 4 gives kOpened; 4 both times
    // gives kReplayed.
    if (GameManager::levels >= GameManager::Total_Levels)
        t->text = kLast;
    else if (const int unlocked = PlayerPrefs::GetInt(keys::unlockedLevels, 0); unlocked > unlockedAtStart_)
        t->text = kOpened;
    else
        t->text = unlocked >= GameManager::levels + 2 ? kReplayed : kWellDone;  // the count of open levels
}

}  // namespace hm

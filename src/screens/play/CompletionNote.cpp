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
    if (GameManager::levels >= GameManager::Total_Levels)
        t->text = kLast;
    else
        t->text = PlayerPrefs::GetInt(keys::unlockedLevels, 0) > unlockedAtStart_ ? kOpened : kReplayed;
}

}  // namespace hm

/*
 * Shows the one object whose index equals the saved unlocked-level count and raises that count
 * when a reward completes. Update reads the count afresh every frame, so CompleteReward only has
 * to save it.
 */
#include "services/RewardedVideoManger.h"

#include <climits>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "core/SavedKeys.h"

namespace hm {

void RewardedVideoManger::RegisterMessages(MessageTable& t) {
    t.add("ShowRewardedVideo", &RewardedVideoManger::ShowRewardedVideo);
    t.add("CompleteReward", &RewardedVideoManger::CompleteReward);
}

void RewardedVideoManger::Update() {
    const int n = PlayerPrefs::GetInt(keys::unlockedLevels, 0);
    // With a count of 2, only index 2 is active.
    for (size_t i = 0; i < RewardedVideoSceneObject.size(); ++i)
        if (SceneObject* o = RewardedVideoSceneObject[i].get()) o->SetActive(static_cast<int>(i) == n);
    // Checked after the loop, so a count outside the list still hides every object, and before the
    // indexing below, which needs a valid n.
    if (n < 0 || n > 20 || n >= static_cast<int>(RewardedVideoSceneObject.size())) return;
    SceneObject* current = RewardedVideoSceneObject[static_cast<size_t>(n)].get();
    Button* b = current ? current->GetComponentInChildren<Button>(true) : nullptr;
    rewardedVideo = b;
    if (b) b->interactable = false;
}

void RewardedVideoManger::CompleteReward() {
    // A saved count already at the top (a damaged store) stays there instead of wrapping.
    const int n = PlayerPrefs::GetInt(keys::unlockedLevels, 0);
    if (n < INT_MAX) PlayerPrefs::SetInt(keys::unlockedLevels, n + 1);
}

}  // namespace hm

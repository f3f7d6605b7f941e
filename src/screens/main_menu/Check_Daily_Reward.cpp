/*
 * Pays a coin reward once per calendar day and keeps its panel in step with the saved state.
 * checkreward compares today's day of the year with the stored one and sets the flag that the rest
 * depends on. showMarks and showClaim turn that flag and the saved claim count into marks,
 * highlight, button and text. ClaimReward clears the flag, stores day, count and coins, and
 * refreshes the panel.
 */
#include "screens/main_menu/Check_Daily_Reward.h"

#include <algorithm>
#include <climits>

#include "core/Coins.h"
#include "core/GameManager.h"
#include "screens/main_menu/MainMenuManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/LocalDate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "core/SavedKeys.h"

namespace hm {

void Check_Daily_Reward::RegisterMessages(MessageTable& t) {
    t.add("checkreward", &Check_Daily_Reward::checkreward);
    t.add("ClaimReward", &Check_Daily_Reward::ClaimReward);
    t.add("messeageFunction", &Check_Daily_Reward::messeageFunction);
}

// Steps count from zero. A count past the end of the schedule keeps paying its last entry, and a
// negative one pays the first.
int Check_Daily_Reward::RewardFor(int rewardDay) {
    const int step = std::clamp(rewardDay, 0, static_cast<int>(kSchedule.size()) - 1);
    return kSchedule[static_cast<size_t>(step)];
}

// Settles the flag early, because showMarks reads it when the panel is enabled.
void Check_Daily_Reward::Awake() { checkreward(); }

void Check_Daily_Reward::Start() {
    if (!PlayerPrefs::HasKey(keys::dailyRewardStep)) PlayerPrefs::SetInt(keys::dailyRewardStep, 0);
    showMarks(false);
}

void Check_Daily_Reward::OnEnable() { showMarks(true); }

void Check_Daily_Reward::OnDisable() {
    if (BackButton) BackButton->SetActive(false);
}

void Check_Daily_Reward::checkreward() {
    CurrentDayNo = LocalDate::DayOfYear();
    if (PlayerPrefs::HasKey(keys::dailyRewardDay)) {
        OldDayNo = PlayerPrefs::GetInt(keys::dailyRewardDay, 0);
        // Tests for a different day, not a later one, so the step from day 365 to day 1 at New
        // Year still makes a reward due.
        DailyRewardAvailable = OldDayNo != CurrentDayNo;
    } else {
        // With nothing stored yet, the day before is saved: on day 40 it stores 39, so further
        // checks that day still find the reward due until it is claimed.
        PlayerPrefs::SetInt(keys::dailyRewardDay, CurrentDayNo - 1);
        OldDayNo = CurrentDayNo - 1;
        DailyRewardAvailable = true;
    }
}

void Check_Daily_Reward::showMarks(bool back) {
    if (back && BackButton) BackButton->SetActive(true);
    // A count below zero (a damaged store) counts as none claimed.
    RewardDayNo = std::max(0, PlayerPrefs::GetInt(keys::dailyRewardStep, 0));
    const auto& marks = DayWiseData.receivedIcon;
    for (size_t i = 0; i < marks.size(); ++i)
        if (SceneObject* m = marks[i].get()) m->SetActive(static_cast<int>(i) < RewardDayNo);
    // Holds the count to the last highlight: with seven entries, a count of 9 lights entry 6. The
    // value -1 matches no entry, so nothing is lit once today's reward is claimed.
    const int due = DailyRewardAvailable ? std::min(RewardDayNo, static_cast<int>(dueHighlight.size()) - 1) : -1;
    for (size_t i = 0; i < dueHighlight.size(); ++i)
        if (SceneObject* h = dueHighlight[i].get()) h->SetActive(static_cast<int>(i) == due);
    showClaim();
}

void Check_Daily_Reward::showClaim() {
    const bool due = DailyRewardAvailable;
    if (Image* f = claimFace.get()) f->color = due ? claimColor : collectedColor;
    if (Text* t = claimLabel.get()) t->text = due ? "Claim" : "Collected";
    if (Text* t = claimedLine.get()) {
        // Today's claim paid the step before the count it left.
        t->text = due ? "" : "+" + std::to_string(RewardFor(std::max(0, RewardDayNo - 1))) + " coins collected today. Come back tomorrow!";
        t->gameObject().SetActive(!due);
    }
}

void Check_Daily_Reward::ClaimReward() {
    if (!DailyRewardAvailable) {
        // The notice takes the collected line's place for its 5 s.
        if (Text* t = claimedLine.get()) t->gameObject().SetActive(false);
        if (Text* m = messaege.get()) m->gameObject().SetActive(true);
        Invoke("messeageFunction", 5.0f);
        return;
    }
    // Cleared before paying, so another press takes the notice branch above.
    DailyRewardAvailable = false;
    if (Text* m = messaege.get()) m->gameObject().SetActive(false);
    const auto& marks = DayWiseData.receivedIcon;
    if (!marks.empty()) {
        // From the eighth claim on the last mark stands for the day.
        const size_t mark = std::min(static_cast<size_t>(RewardDayNo), marks.size() - 1);
        if (SceneObject* m = marks[mark].get()) m->SetActive(true);
    }
    for (auto& h : dueHighlight)
        if (h) h->SetActive(false);
    // The day's mark, the claim count and the coins are stored together or not at all.
    PlayerPrefs::Transaction claim;
    // The transaction object lives until the function returns, so the coin write further down
    // falls inside it too.
    PlayerPrefs::SetInt(keys::dailyRewardDay, CurrentDayNo);
    PlayerPrefs::SetInt(keys::dailyRewardStep, RewardDayNo < INT_MAX ? RewardDayNo + 1 : RewardDayNo);  // a damaged count stays put
    // Uses the count before it is raised, so the first claim pays step 0.
    const int coins = RewardFor(RewardDayNo);
    if (MainMenuManager* menu = MainMenuManager::instance.get())
        menu->dailyRewardAddCoins(coins);
    else  // a panel without its menu still pays
        PlayerPrefs::SetInt(GameManager::money, AddCoins(PlayerPrefs::GetInt(GameManager::money, 0), coins));
    // Raised before showClaim, which subtracts one to name the sum just paid: a claim at count 2
    // leaves 3, and the line shows step 2.
    if (RewardDayNo < INT_MAX) RewardDayNo += 1;
    showClaim();
}

void Check_Daily_Reward::messeageFunction() {
    if (Text* m = messaege.get()) m->gameObject().SetActive(false);
    // Brings back the collected line that ClaimReward hid to make room for the notice.
    showClaim();
}

}  // namespace hm

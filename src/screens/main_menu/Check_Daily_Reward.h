#pragma once
// The daily reward panel of the main menu: one claim per calendar day (the day of the year in
// local time), paying the next step of a seven-step schedule. Days may be skipped without
// losing the place in the schedule; a second claim on the same day shows a notice for 5 s.
// From the eighth claim on every due day pays the last step's 2000 coins. Once the day's claim is
// made the panel says what it paid and Claim reads "Collected" in grey, whenever it is opened.
#include <array>
#include <vector>

#include "platform/base/Color.h"
#include "platform/scene/Component.h"

namespace hm {

class Image;
class Text;

// The row of "received" marks, one per step of the schedule.
struct DailyRewardData {
    std::vector<Ref<SceneObject>> receivedIcon;
};

class Check_Daily_Reward : public Behaviour {
    HM_COMPONENT(Check_Daily_Reward, Behaviour)
public:
    static constexpr std::array<int, 7> kSchedule = {500, 700, 1000, 1200, 1500, 1700, 2000};
    // Coins paid on reward day `rewardDay` (the number of rewards claimed before).
    static int RewardFor(int rewardDay);

    Ref<Text> messaege;
    int OldDayNo = 0;
    static inline int RewardDayNo = 0;
    static inline bool DailyRewardAvailable = true;
    static inline int CurrentDayNo = 0;
    DailyRewardData DayWiseData;
    Ref<SceneObject> BackButton;
    // Optional: per step, the highlight of the tile a due claim would pay.
    std::vector<Ref<SceneObject>> dueHighlight;
    // Optional: the claim button's face and label, and the line that says what today's claim paid.
    Ref<Image> claimFace;
    Ref<Text> claimLabel;
    Ref<Text> claimedLine;
    Color claimColor, collectedColor;

    static void RegisterMessages(MessageTable& t);
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void checkreward();
    void ClaimReward();
    void messeageFunction();

private:
    // Shows the back control and the marks; `back` false at start-up.
    void showMarks(bool back);
    // Claim offered while the day's reward is due; what was collected once it is not.
    void showClaim();
};

}  // namespace hm

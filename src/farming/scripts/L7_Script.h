#pragma once
// The harvest level: harvest the field with a harvester, then change to the tractor, hitch the
// trolley and take the crop to two targets. Its payments grow: 100, 200, 300, then 400.
#include "farming/scripts/LevelScript.h"

namespace hm {

class L7_Script : public LevelScriptBase {
    HM_COMPONENT(L7_Script, LevelScriptBase)
public:
    static constexpr float kFieldThreshold = 46.3f;  // percent of the field
    static constexpr int kHarvester = 2;             // the corn harvester works the second slot
    static constexpr int kTractor = 0;
    // Its activities, as its level data lists them.
    static constexpr size_t kHarvestMarker = 1;  // the glow over the field to harvest
    static constexpr size_t kTrolleyCheck = 3;   // the tractor, done once it is the trolley
    static constexpr size_t kSilo = 5;           // the first spot the trolley is taken to
    static constexpr size_t kYardSpot = 6;       // the second, back in the yard ...
    static constexpr size_t kYardMarker = 7;     // ... and its marker
    float fieldGoal() const override { return kFieldThreshold; }

    bool changeVehicle = false;
    std::vector<bool> actions;
    Ref<SceneObject> NextCheck;
    int count = 0;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    // Both slots get their starting state.
    void InitializeFields() { prepareBothSlots(); }
    ScriptGoal currentGoal() const override;
    // The harvest on the hitched trolley until the silo.
    Cargo cargo() const override {
        return Objectives.size() >= 3 && Objectives[1] && !Objectives[2] ? Cargo::Grain : Cargo::None;
    }

protected:
    bool held() const override { return Activities.size() < 8; }

private:
    void switchTo(int vehicle);
    // Each step pays 100 more than the one before.
    void payMore(Earning kind);
};

}  // namespace hm

// A loaded trolley shows its load: grain, crates of corn or animals from the moment the level has
// it loaded until it is delivered, and nothing while it is empty.
#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/TrolleyLoad.h"
#include "farming/scripts/LevelScripts.h"
#include "platform/time/Time.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

struct LoadCase {
    int level;
    const char* load;  // the trolley's child that shows
    bool emptyFirst;   // hitched empty, loaded at a spot (the harvest goes in at the hitch)
};

class TrolleyLoadShown : public test::GameSceneTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    void TearDown() override {
        Autopilot::fromStart = false;
        GameSceneTest::TearDown();
    }
};

TEST_P(TrolleyLoadShown, FromLoadingToDeliveryTheTrolleyCarriesWhatTheLevelLoaded) {
    {
        const LoadCase& c = GetParam();
        Autopilot::fromStart = true;
        LoadGame(c.level);
        GameManager* gm = GameManager::instance();
        ASSERT_TRUE(gm);
        auto* fm = gm->playerVehicles[0]->GetComponent<Farm_Machinery>();
        SceneObject* trolley = fm->Trolly.MainObject.get();
        ASSERT_TRUE(trolley && trolley->GetComponent<TrolleyLoad>());
        const auto shown = [&] {
            std::string on;
            for (const char* name : {"GrainLoad", "CrateLoad", "AnimalLoad"})
                if (Transform* t = trolley->transform().Find(name); t && t->gameObject().activeInHierarchy()) on += name;
            return on;
        };
        auto* script = FindObjectOfType<LevelScriptBase>();
        ASSERT_TRUE(script);
        bool hitchedEmpty = false, loaded = false;
        bool onBefore = false;
        bool started = false;  // the last level's outcome stands until START
        for (int i = 0; i < 60 * 300 && (!started || std::string(LeveLManager::Outcome()) == "running"); ++i) {
            Step();
            started = started || Time::timeScale() > 0.0f;
            // Hitched this frame: the load takes its look from its first tick on, the next frame.
            const bool on = trolley->activeInHierarchy(), justHitched = on && !onBefore;
            onBefore = on;
            if (!on || justHitched) continue;
            if (script->cargo() == Cargo::None) {
                hitchedEmpty = hitchedEmpty || !loaded;
                EXPECT_EQ(shown(), "") << "an empty trolley at frame " << i;
            } else {
                loaded = true;
                ASSERT_EQ(shown(), c.load) << "frame " << i;
            }
        }
        EXPECT_STREQ(LeveLManager::Outcome(), "completed");
        if (c.emptyFirst) EXPECT_TRUE(hitchedEmpty) << "hitched empty first";
        EXPECT_TRUE(loaded);
        Step();
        EXPECT_EQ(script->cargo(), Cargo::None) << "delivered";
        EXPECT_EQ(shown(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TrolleyLoadShown,
                         ::testing::Values(LoadCase{6, "GrainLoad", false}, LoadCase{7, "CrateLoad", true},
                                           LoadCase{9, "AnimalLoad", true}, LoadCase{18, "GrainLoad", true},
                                           LoadCase{20, "AnimalLoad", true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace hm

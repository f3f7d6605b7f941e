// Slow motion: the time scale and the physics step move together.
#include <gtest/gtest.h>

#include "core/TimeManager.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Each test starts with one TimeManager that has already run a frame. The tests start slow motion
// or set the scale directly, step frames of 1/60 s, and check how the scale recovers, with the
// physics step following it.
class SlowMotion : public test::SceneTest {
protected:
    TimeManager* tm = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        Load([&](Scene& s) { tm = s.CreateObject("Time")->AddComponent<TimeManager>(); });
        Step();
    }
};

TEST_F(SlowMotion, DefaultFactorGivesAThousandthOfASecondPhysicsStep) {
    tm->DoSlowmotion(false);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    // The normal step of 0.02 s times 0.05.
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.001f, 1e-7);
    Step(120);  // held until someone resets it
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
}

TEST_F(SlowMotion, RevertingSlowMotionLastsOneFrame) {
    tm->DoSlowmotion(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(SlowMotion, ResetClimbsBackGraduallyInRealTime) {
    tm->DoSlowmotion(false);
    tm->ResetTime();
    // 0.05 -> 1 at 0.5 per real second: 1.9 s.
    Step(60);  // 1 s
    // 0.05 + 0.5 x 1 s = 0.55.
    EXPECT_NEAR(Time::timeScale(), 0.55f, 1e-3);
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.55f * 0.02f, 1e-5);
    Step(53);  // 1.883 s
    EXPECT_LT(Time::timeScale(), 1.0f);
    // 115 frames are 1.917 s, past the 1.9 s needed, and the scale stops at exactly 1.
    Step(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SlowMotion, APauseFreezesRecoveryWhichGoesOnFromWhereItResumes) {
    tm->DoSlowmotion(false);
    tm->ResetTime();
    Step(30);
    Time::setTimeScale(0.0f);  // the pause panel
    Step(120);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::setTimeScale(0.3f);  // resumed to a value below 1
    // One frame adds 0.5 / 60 to the 0.3 set from outside, so recovery continues from the current
    // scale and not from a remembered one.
    Step(1);
    EXPECT_NEAR(Time::timeScale(), 0.3f + 0.5f / 60.0f, 1e-4);
}

TEST_F(SlowMotion, ScalesAboveOneArePinnedWhileRecoveryIsActive) {
    Time::setTimeScale(3.0f);
    Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // With canRevert off, nothing pulls the scale back to 1.
    tm->canRevert = false;
    Time::setTimeScale(3.0f);
    Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 3.0f);
}

}  // namespace
}  // namespace hm

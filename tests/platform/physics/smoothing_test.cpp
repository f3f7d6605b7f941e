// Frames at 60 Hz over physics at 50 Hz: game code sees the steps' poses, while LateUpdate (the
// camera) and rendering see moving bodies carried on smoothly between steps.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace hm::test {
namespace {

class PoseProbe : public Behaviour {
    HM_COMPONENT(PoseProbe, Behaviour)
public:
    Ref<SceneObject> target;
    std::vector<float> updateX, lateX;
    void Update() override { updateX.push_back(target->transform().position().x); }
    void LateUpdate() override { lateX.push_back(target->transform().position().x); }
};

class Smoothing : public PhysicsTest {};

TEST_F(Smoothing, LateUpdateSeesEvenMotionWhileUpdateSeesTheSteps) {
    PoseProbe* probe = nullptr;
    Rigidbody* rb = nullptr;
    Load([&](Scene& s) {
        SceneObject* box = Box(s, "Mover", {0, 5, 0}, Vec3(1), false);
        rb = Body(box, 10.0f, false);
        SceneObject* p = s.CreateObject("Probe");
        probe = p->AddComponent<PoseProbe>();
        probe->target = box;
    });
    Step(2);
    rb->setVelocity({6, 0, 0});
    rb->setDamping(0, 0);
    Step(120);  // 2 s
    const auto& u = probe->updateX;
    const auto& l = probe->lateX;
    ASSERT_GT(u.size(), 100u);
    int stalled = 0;
    for (size_t i = u.size() - 100; i < u.size(); ++i) stalled += std::fabs(u[i] - u[i - 1]) < 1e-6f;
    EXPECT_GT(stalled, 10) << "with 50 steps in 60 frames, some frames have no step";
    const float perFrame = 6.0f / 60.0f;
    for (size_t i = l.size() - 100; i < l.size(); ++i)
        EXPECT_NEAR(l[i] - l[i - 1], perFrame, perFrame * 0.35f) << "frame " << i;
    // The shown pose never runs more than a step ahead of the true one.
    EXPECT_LT(std::fabs(l.back() - rb->transform().position().x), 6.0f * 0.02f + 1e-3f);
}

TEST_F(Smoothing, ABodyTheGameMovesGoesThereWithoutBeingShownElsewhere) {
    PoseProbe* probe = nullptr;
    Rigidbody* rb = nullptr;
    Load([&](Scene& s) {
        SceneObject* box = Box(s, "Mover", {0, 5, 0}, Vec3(1), false);
        rb = Body(box, 10.0f, false);
        probe = s.CreateObject("Probe")->AddComponent<PoseProbe>();
        probe->target = box;
    });
    rb->setVelocity({6, 0, 0});
    rb->setDamping(0, 0);
    Step(30);
    rb->transform().setPosition({100, 5, 0});  // a teleport by the game
    Step(1);
    EXPECT_NEAR(probe->lateX.back(), 100.0f, 0.2f);
    EXPECT_NEAR(rb->transform().position().x, 100.0f, 0.2f);
}

}  // namespace
}  // namespace hm::test

// The pick-up row in the yard: a tractor that has just hitched an implement can turn at full
// lock either way, forward or backing, without touching the neighbouring points (a touch would
// drop what it carries, or hitch the wrong one).
#include <gtest/gtest.h>

#include <cmath>

#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/VehicleController.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class Yard : public test::GameSceneTest {};

TEST_F(Yard, ATractorTurningAtFullLockWithItsImplementTouchesNoOtherPoint) {
    const struct {
        MachineType implement;
        float steer;
        float throttle;  // negative: backing
        float kmh;       // walking pace, or a quicker swing that turns wider
    } cases[] = {
        {MachineType::Plowing_Machine, 1.0f, 1.0f, 6},   {MachineType::Plowing_Machine, -1.0f, 1.0f, 6},
        {MachineType::Plowing_Machine, 1.0f, -1.0f, 6},  {MachineType::Plowing_Machine, -1.0f, -1.0f, 6},
        {MachineType::Plowing_Machine, 1.0f, 1.0f, 12},  {MachineType::Plowing_Machine, -1.0f, 1.0f, 12},
        {MachineType::Spraying_Machine, 1.0f, 1.0f, 6},  {MachineType::Spraying_Machine, -1.0f, -1.0f, 6},
        {MachineType::Seeding_Machine, -1.0f, 1.0f, 6},  {MachineType::Seeding_Machine, 1.0f, -1.0f, 6},
    };
    for (auto& c : cases) {
        GameManager* gm = LoadGame(12);
        Step();
        Time::setTimeScale(1.0f);
        VHUD_Managera::instance()->controlMessage();
        SceneObject* tractor = gm->playerVehicles[0].get();
        auto* car = tractor->GetComponent<VehicleController>();
        auto* fm = tractor->GetComponent<Farm_Machinery>();
        Step(40);  // the level has placed the tractor at its spawn point
        SceneObject* point = gm->playerTools[static_cast<size_t>(static_cast<int>(c.implement) - 2)].get();
        const Vec3 at = point->transform().position();
        tractor->transform().setPosition(at + Vec3(0, 0.3f, 12));
        Step(5);
        tractor->transform().setPosition(at + Vec3(0, 0.3f, 0));
        Step(5);
        ASSERT_EQ(fm->_machineType, c.implement);
        PlayerDriver::Seat(*tractor, false);  // the test drives
        bool kept = true;
        Vec3 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 60 * 30; ++i) {
            car->controls = {};
            car->controls.steer = c.steer;
            if (std::fabs(car->speedKmh()) < c.kmh) car->controls.throttle = c.throttle * 0.6f;
            Step();
            kept = kept && fm->_machineType == c.implement;
            lo = glm::min(lo, tractor->transform().position());
            hi = glm::max(hi, tractor->transform().position());
        }
        EXPECT_GT(hi.x - lo.x, 6.0f) << "it turned a circle";
        EXPECT_TRUE(kept) << static_cast<int>(c.implement) << " steer " << c.steer << " throttle " << c.throttle << " at "
                          << c.kmh << " km/h: a neighbouring point was touched";
        for (size_t t = 0; t < gm->playerTools.size(); ++t)
            if (gm->playerTools[t].get() != point)
                EXPECT_TRUE(gm->playerTools[t]->activeSelf()) << "point " << t << " was taken";
    }
}

}  // namespace
}  // namespace hm

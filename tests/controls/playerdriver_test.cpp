// The player's driver: the keys reach the controls of the vehicle that has control and of no
// other, and a vehicle handed to another driver no longer hears them.
#include <gtest/gtest.h>

#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "platform/time/Time.h"
#include "hud/VHUD_Managera.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class PlayerDriverTest : public test::GameSceneTest {};

TEST_F(PlayerDriverTest, TheKeysDriveOnlyTheVehicleInControlAndOnlyWhileSeated) {
    GameManager* gm = LoadGame(7);  // the tractor and a harvester in the level
    Step();
    Time::setTimeScale(1.0f);  // past the mission panel
    VHUD_Managera::instance()->controlMessage();  // and the first banner's OK
    SceneObject* tractor = gm->playerVehicles[0].get();
    auto* car = tractor->GetComponent<VehicleController>();
    auto* other = gm->playerVehicles[1]->GetComponent<VehicleController>();
    ASSERT_TRUE(car->canControl);
    ASSERT_FALSE(other->canControl);
    ASSERT_TRUE(other->isActiveAndEnabled()) << "the harvester stands in the level, parked";
    Input::FeedKey(KeyCode::W, true);
    Input::FeedKey(KeyCode::D, true);
    Step(10);
    EXPECT_GT(car->controls.throttle, 0.5f);
    EXPECT_GT(car->controls.steer, 0.5f);
    EXPECT_FLOAT_EQ(other->controls.throttle, 0.0f) << "a parked vehicle's controls stay put";
    PlayerDriver::Seat(*tractor, false);
    EXPECT_FLOAT_EQ(car->controls.throttle, 0.0f) << "handed over at rest";
    Step(10);
    EXPECT_FLOAT_EQ(car->controls.throttle, 0.0f) << "taken from the player, the keys do not reach it";
    PlayerDriver::Seat(*tractor, true);
    Step(10);
    EXPECT_GT(car->controls.throttle, 0.5f) << "given back, they do again";
    Input::FeedKey(KeyCode::W, false);
    Input::FeedKey(KeyCode::D, false);
}

}  // namespace
}  // namespace hm

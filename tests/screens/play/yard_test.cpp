// The pick-up row in the yard: a tractor that has just hitched an implement can turn at full
// lock either way, forward or backing, without touching the neighbouring points (a touch would
// halt it and tell the player about the implement it carries); and the harvesters a level does
// not drive stand clear of every way out of the yard.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/VehicleController.h"
#include "loaders/LevelData.h"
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
            for (auto& other : gm->playerTools)
                if (other.get() != point) kept = kept && !other->GetComponent<Farm_Machinery_Parts>()->inTrigger;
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

// A harvester the level does not drive keeps clear of the ways a player drives out of the yard:
// the start row to each pick-up point, each pick-up point straight to the field gate, to the
// road beside the yard and to the level's targets (the silo, the yard spot), and the tractor's
// routes. Its body and header, with a tractor and implement's half width to spare.
TEST_F(Yard, ParkedHarvestersStandClearOfTheWaysOutOfTheYard) {
    constexpr float kHalfWidth = 3.0f, kFront = 4.4f, kBack = 3.2f;  // body and header, metres
    constexpr float kClear = 4.0f;
    const auto& routes = content::LevelData::routes().tractor;
    int parked = 0;
    for (int level = 0; level < content::LevelData::kLevels; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        GameManager* gm = LoadGame(level);
        Step();
        const content::LevelInfo* info = content::LevelData::level(level);
        ASSERT_TRUE(info);
        std::vector<std::pair<Vec2, Vec2>> ways;
        const Vec2 start = info->tractorStart;
        const Vec2 gate(33.0f, 60.0f), road(30.0f, 0.0f);
        for (const auto& tool : gm->playerTools) {
            const Vec2 p(tool->transform().position().x, tool->transform().position().z);
            ways.push_back({start, p});
            ways.push_back({p, gate});
            ways.push_back({p, {road.x, p.y}});
            for (const content::TargetData& t : info->targets) ways.push_back({p, t.at});
        }
        for (const content::RouteGroup& g : routes)
            for (size_t i = 0; i + 1 < g.points.size(); ++i) ways.push_back({g.points[i], g.points[i + 1]});
        const struct {
            size_t vehicle;
            const char* name;
        } harvesters[] = {{1, "@wheatHarvester"}, {2, "@cornHarvester"}};
        for (const auto& h : harvesters) {
            if (content::Drives(info, h.name)) continue;
            ++parked;
            const Transform& t = gm->playerVehicles[h.vehicle]->transform();
            float nearest = 1e9f;
            for (const auto& [a, b] : ways) {
                const int n = static_cast<int>(glm::distance(a, b) / 0.5f) + 1;
                for (int k = 0; k <= n; ++k) {
                    const Vec2 q = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
                    const Vec3 l = t.InverseTransformPoint({q.x, t.position().y, q.y});
                    const float dx = std::max(std::fabs(l.x) - kHalfWidth, 0.0f);
                    const float dz = std::max({l.z - kFront, -kBack - l.z, 0.0f});
                    nearest = std::min(nearest, std::hypot(dx, dz));
                }
            }
            EXPECT_GT(nearest, kClear) << h.name << " parked at " << t.position().x << ", " << t.position().z;
        }
    }
    EXPECT_EQ(parked, 2 * content::LevelData::kLevels - 2) << "each harvester is driven in one level";
}

// What the player sees as a barrier stops a tractor driven at it flat out: the yard's fence on
// both sides, the bales in its corner, the animal pen's rails.
TEST_F(Yard, FencesBalesAndThePensRailsStopATractor) {
    const struct {
        const char* what;
        Vec2 from;
        float yaw;
        Vec2 normal;   // across the barrier, toward the side the tractor starts on
        float at;      // the barrier's line along `normal` (metres)
    } cases[] = {
        // Between two of the points the level moved back toward the fence.
        {"the yard's south fence", {6, -32}, 180, {0, 1}, -46},
        {"the yard's west fence", {-28, -30}, 270, {1, 0}, -43},
        {"the hay bales", {-39.6f, -34}, 180, {0, 1}, -41.8f},
        {"the animal pen's south rail", {218, 165}, 0, {0, -1}, -180},
        {"the animal pen's east rail", {236, 187}, 270, {1, 0}, 225},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager* gm = LoadGame(12);
        Step();
        Time::setTimeScale(1.0f);
        VHUD_Managera::instance()->controlMessage();
        SceneObject* tractor = gm->playerVehicles[0].get();
        auto* car = tractor->GetComponent<VehicleController>();
        Step(40);
        tractor->transform().SetPositionAndRotation({c.from.x, 0.3f, c.from.y}, QuatFromEuler({0, c.yaw, 0}));
        PlayerDriver::Seat(*tractor, false);
        float closest = 1e9f;
        for (int i = 0; i < 60 * 8; ++i) {
            car->controls = {};
            car->controls.throttle = 1.0f;
            Step();
            const Vec3 p = tractor->transform().position();
            closest = std::min(closest, glm::dot(Vec2(p.x, p.z), c.normal) - c.at);
        }
        EXPECT_GT(closest, 1.0f) << "the tractor's middle stays on its side";
        EXPECT_LT(closest, 3.5f) << "it drove up to it";
    }
}

}  // namespace
}  // namespace hm

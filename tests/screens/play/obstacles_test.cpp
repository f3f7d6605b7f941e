// What stands in the way stops a machine where it is drawn: a tree's trunk and the open shed's
// posts are round, so a machine driven at one at the keys stops against it or slides round it,
// never through it. Pressed into a corner (a corner post of the shed, the market's corner) a
// machine gets free by backing off, and the tractor, whose front wheels steer, by steering away
// too. The shed stands clear of the pick-up row's lanes and turning room and of the routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/Models.h"
#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "hud/VHUD_Managera.h"
#include "loaders/LevelData.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleTuning.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

constexpr float kImpact = 0.15f;      // metres two solids may sink into each other as they meet at speed
constexpr float kPenetration = 0.05f;  // and once they rest against each other
constexpr float kFree = 3.0f;          // metres off where it stood pressed in: got away

struct Machine {
    size_t vehicle;  // index into GameManager::playerVehicles
    const char* name;
    const char* tuning;
    bool steersAtTheFront;
    const VehicleTuning& body() const { return *VehicleTuningTable::Find(tuning); }
    float halfWidth() const { return body().bodySize.x * 0.5f; }
    float halfLength() const { return body().bodySize.z * 0.5f; }
};
const Machine kMachines[] = {{0, "tractor", "tractor", true},
                             {1, "wheat harvester", "wheat_harvester", false},
                             {2, "corn harvester", "corn_harvester", false}};

enum class Escape { None, Reverse, SteerAway };

class Obstacles : public test::GameSceneTest {
protected:
    SceneObject* v = nullptr;
    VehicleController* car = nullptr;

    // The farm with `m` standing at `at` facing `yaw`, in the player's hands and nobody else's.
    void place(const Machine& m, const Vec2& at, float yaw) {
        keys(false, false, false, false);
        GameManager* gm = LoadGame(12);
        Step();
        Time::setTimeScale(1.0f);
        VHUD_Managera::instance()->controlMessage();
        Step(40);  // the level has set out its vehicles
        for (auto& other : gm->playerVehicles) PlayerDriver::Seat(*other, false);
        v = gm->playerVehicles[m.vehicle].get();
        car = v->GetComponent<VehicleController>();
        v->transform().SetPositionAndRotation({at.x, 0.3f, at.y}, QuatFromEuler({0, yaw, 0}));
        v->GetComponent<Rigidbody>()->setVelocity(Vec3(0.0f));
        v->GetComponent<Rigidbody>()->setAngularVelocity(Vec3(0.0f));
        car->canControl = true;
        PlayerDriver::Seat(*v, true);
        Step();
    }
    static void keys(bool w, bool s, bool a, bool d) {
        Input::FeedKey(KeyCode::W, w);
        Input::FeedKey(KeyCode::S, s);
        Input::FeedKey(KeyCode::A, a);
        Input::FeedKey(KeyCode::D, d);
    }
    Vec2 flat() const { return {v->transform().position().x, v->transform().position().z}; }
    // How far the point `p` on the ground stands outside the machine's solid (its body: a box
    // with rounded upright edges, seen from above); negative inside.
    float outside(const Vec2& p) const {
        const VehicleTuning& t = *car->tuning();
        const Vec3 local = v->transform().InverseTransformPoint({p.x, 0, p.y});
        const Vec2 half = Vec2(t.bodySize.x, t.bodySize.z) * 0.5f - t.bodyCornerRadius;
        const Vec2 q = glm::abs(Vec2(local.x, local.z) - Vec2(t.bodyCenter.x, t.bodyCenter.z)) - half;
        return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - t.bodyCornerRadius;
    }
    // Holds W for up to `seconds`, calling `each` every frame; true once the machine has stood
    // still against something for half a second.
    bool press(float seconds, const std::function<void()>& each) {
        int still = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            keys(true, false, false, false);
            Step();
            each();
            still = i > 60 && std::fabs(car->speedKmh()) < 1.0f ? still + 1 : 0;
            if (still >= 30) return true;
        }
        return false;
    }
    // From where it stands pressed in: 5 s of S (backing) or of W with the key that steers
    // away from the side `what` (the post, the building's middle) is on; the farthest it got
    // from where it stood.
    float getAway(Escape how, const Vec2& what) {
        const bool onTheRight = v->transform().InverseTransformPoint({what.x, 0, what.y}).x > 0;
        const Vec2 start = flat();
        float farthest = 0;
        const bool back = how == Escape::Reverse;
        for (int i = 0; i < 5 * 60; ++i) {
            keys(!back, back, !back && onTheRight, !back && !onTheRight);
            Step();
            farthest = std::max(farthest, glm::distance(flat(), start));
        }
        keys(false, false, false, false);
        return farthest;
    }
};

std::vector<Vec2> feet(Scene& s, const char* name) {
    std::vector<Vec2> at;
    for (CapsuleCollider* c : s.FindObjectsOfType<CapsuleCollider>())
        if (c->gameObject().name == name) at.push_back({c->transform().position().x, c->transform().position().z});
    return at;
}

struct Post {
    std::string what;
    Vec2 at;
    float radius;
    float yaw;  // the way a machine comes at it: nothing else stands within reach on the way
};

// A tree's trunk that stands alone (come at from the farm's side), the open shed's north-east
// corner post and its middle post on the east side (come at from the east).
std::vector<Post> postsOf(Scene& s) {
    std::vector<Post> out;
    const std::vector<Vec2> trunks = feet(s, "TrunkCollider");
    for (size_t i = 0; i < trunks.size() && out.empty(); ++i) {
        float nearest = 1e9f;
        for (size_t j = 0; j < trunks.size(); ++j)
            if (j != i) nearest = std::min(nearest, glm::distance(trunks[i], trunks[j]));
        const Vec2 away = glm::normalize(trunks[i]);
        if (nearest > 25.0f) out.push_back({"a tree's trunk", trunks[i], content::kTrunkRadius, glm::degrees(std::atan2(away.x, away.y))});
    }
    std::vector<Vec2> shed = feet(s, "ShedPostCollider");
    const float east = std::max_element(shed.begin(), shed.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; })->x;
    std::vector<Vec2> eastSide;
    for (const Vec2& p : shed)
        if (std::fabs(p.x - east) < 0.1f) eastSide.push_back(p);
    std::sort(eastSide.begin(), eastSide.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
    if (eastSide.size() == 3) {
        out.push_back({"the shed's corner post", eastSide[2], content::kShedPostRadius, 270});
        out.push_back({"the shed's middle post", eastSide[1], content::kShedPostRadius, 270});
    }
    return out;
}

TEST_F(Obstacles, AMachineDrivenAtATrunkOrAPostStopsOrSlidesRoundItAndBacksOffFree) {
    Load([](Scene& s) { content::BuildGameScene(s); }, "Game");
    const std::vector<Post> targets = postsOf(scene());
    ASSERT_EQ(targets.size(), 3u) << "a lone tree and the shed's east posts";
    int stopped = 0, slid = 0;
    for (const Machine& m : kMachines)
        for (const Post& p : targets)
            for (float share : {-0.9f, -0.5f, 0.0f, 0.5f, 0.9f}) {
                // Across the way it comes, `share` of the reach at which its body meets the post.
                SCOPED_TRACE(std::string(m.name) + " at " + p.what + ", " + std::to_string(share) + " of the reach across");
                const float a = glm::radians(p.yaw);
                const Vec2 ahead(std::sin(a), std::cos(a)), right(ahead.y, -ahead.x);
                place(m, p.at - ahead * (m.halfLength() + 8.0f) + right * (share * (m.halfWidth() + p.radius)), p.yaw);
                float closest = 1e9f;
                press(8.0f, [&] { closest = std::min(closest, outside(p.at) - p.radius); });
                EXPECT_GT(closest, -kImpact) << "it went into the post";
                EXPECT_LT(closest, 0.1f) << "it never came up to the post";
                // Stopped against it, or gone on past it (perhaps to stop against something else).
                const float rest = outside(p.at) - p.radius;
                const bool against = rest < 0.1f;
                if (against) EXPECT_GT(rest, -kPenetration) << "it rests inside the post";
                (against ? stopped : slid) += 1;
                if (std::fabs(share) > 0.8f) EXPECT_FALSE(against) << "brushing it with a corner, it slides round it";
                if (against) EXPECT_GT(getAway(Escape::Reverse, p.at), kFree) << "backing off left it caught on the post";
            }
    EXPECT_GT(stopped, 10) << "head on, machines stop at the post";
    EXPECT_GT(slid, 10) << "brushing it, machines slide round it";
}

// The market's south-west corner, its walls as drawn: a machine driving up the market's west
// side that catches the corner with some of its width, straight or turned toward the wall,
// backs off free. The tractor slides off a corner that catches its nose's rounded corner, and
// steers away free from one caught by the outer half of its nose; with the wall across the
// middle of its nose, its front wheels would drive it on into the wall, so only backing frees it.
TEST_F(Obstacles, PressedIntoTheMarketsCornerAMachineGetsFree) {
    const Vec2 corner(263.0f, 171.0f), middle(270.0f, 175.0f);  // the market: 14 m along x, 8 m along z
    int pressedCount = 0, steered = 0;
    for (const Machine& m : kMachines)
        for (float tilt : {-20.0f, 0.0f, 20.0f, 45.0f})
            for (float share : {0.15f, 0.3f, 0.45f, 0.7f}) {
                // `share` of its width past the corner when its front reaches the south wall.
                SCOPED_TRACE(std::string(m.name) + " turned " + std::to_string(tilt) + ", " + std::to_string(share) +
                             " of its width on the wall");
                const float a = glm::radians(tilt);
                const Vec2 ahead(std::sin(a), std::cos(a)), right(ahead.y, -ahead.x);
                for (Escape how : {Escape::None, Escape::Reverse, Escape::SteerAway}) {
                    if (how == Escape::SteerAway && (!m.steersAtTheFront || share > 0.5f)) continue;
                    // Its front right corner aims `share` of its width inside the corner.
                    const Vec2 aim = corner + Vec2(share * 2.0f * m.halfWidth(), 0) - right * m.halfWidth();
                    place(m, aim - ahead * (m.halfLength() + 8.0f), tilt);
                    float deepest = 1e9f;
                    bool inWalls = false;
                    const bool pressed = press(8.0f, [&] {
                        deepest = std::min(deepest, outside(corner));
                        const Vec2 c = flat();
                        inWalls = inWalls || (c.x > corner.x && c.y > corner.y && c.x < 277.0f && c.y < 179.0f);
                    });
                    EXPECT_GT(deepest, -kImpact) << "the corner went into it";
                    EXPECT_FALSE(inWalls) << "it drove into the market";
                    if (m.steersAtTheFront && share < 0.35f) EXPECT_FALSE(pressed) << "caught by its nose's rounded corner, it slides off";
                    if (!pressed) break;  // it slid off the corner
                    EXPECT_GT(outside(corner), -kPenetration) << "it rests with the corner inside it";
                    if (how == Escape::None) {
                        ++pressedCount;
                        continue;
                    }
                    steered += how == Escape::SteerAway;
                    EXPECT_GT(getAway(how, middle), kFree)
                        << (how == Escape::Reverse ? "backing off" : "steering away") << " left it caught on the corner";
                }
            }
    EXPECT_GT(pressedCount, 20) << "most of these approaches press the machine into the corner";
    EXPECT_GE(steered, 2) << "the tractor was pressed in by the outer half of its nose and steered away";
}

// The open shed stands where nothing drives: each pick-up point's lane from the start row and on
// past the point, the room a hitched tractor turns in at full lock, and every leg of every route
// stay clear of its posts by more than the tractor's half width as drawn (wheels included).
TEST_F(Obstacles, TheShedStandsClearOfThePickupLanesTheirTurningRoomAndTheRoutes) {
    constexpr float kTractorHalfWidth = 1.2f;  // the rear wheels' outer faces
    constexpr float kTurningRoom = 7.0f;       // metres round a point a hitched tractor sweeps at full lock
    std::vector<Vec2> posts;
    std::vector<std::pair<Vec2, Vec2>> ways;
    // Each level's yard: the points a level moves back stand south of the row too.
    for (int level = 0; level < content::LevelData::kLevels; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        GameManager* gm = LoadGame(level);
        Step();
        posts = feet(scene(), "ShedPostCollider");
        ASSERT_EQ(posts.size(), content::ShedPosts().size());
        for (const auto& tool : gm->playerTools) {
            const Vec2 p(tool->transform().position().x, tool->transform().position().z);
            ways.push_back({{p.x, -40.0f}, {p.x, p.y + 20.0f}});
            for (const Vec2& post : posts)
                EXPECT_GT(glm::distance(post, p), kTurningRoom) << "a post in the turning room of " << tool->name;
        }
        SceneManager::Shutdown();
    }
    for (const content::RouteGroup& g : content::LevelData::routes().tractor)
        for (size_t i = 0; i + 1 < g.points.size(); ++i) ways.push_back({g.points[i], g.points[i + 1]});
    for (const auto& [a, b] : ways)
        for (const Vec2& post : posts) {
            const Vec2 ab = b - a;
            const float u = std::clamp(glm::dot(post - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            EXPECT_GT(glm::distance(post, a + ab * u), kTractorHalfWidth + content::kShedPostRadius + 0.5f)
                << "post at " << post.x << ", " << post.y << " by the way " << a.x << ", " << a.y << " to " << b.x << ", "
                << b.y;
        }
}

}  // namespace
}  // namespace hm

// What the pointer under the clock, its cards and the machines' note tell a player at the keys
// about where the target lies: to the side a TURN, well behind a TURN BACK on the side of the
// shorter turn (kept while the target crosses straight behind), near and inside the machine's
// turning circle at its speed a note to back up, and pushed against something a note that
// something is in the way.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraController.h"
#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "core/Prompts.h"
#include "farming/Field_Controller.h"
#include "hud/DriveHints.h"
#include "hud/HudNote.h"
#include "hud/TargetPointer.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

class TurnGuidance : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    SceneObject* tractor = nullptr;
    VehicleController* car = nullptr;
    TargetPointer* pointer = nullptr;
    HudNote* note = nullptr;

    void TearDown() override {
        Input::ReleaseAll();
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        GameSceneTest::TearDown();
    }
    // `level` started, its banner acknowledged, the player at the wheel.
    void open(int level) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        ASSERT_NO_FATAL_FAILURE(PressStart());
        tractor = gm->playerVehicles[0].get();
        car = tractor->GetComponent<VehicleController>();
        pointer = FindObjectOfType<TargetPointer>();
        note = VHUD_Managera::instance()->note.get();
        ASSERT_TRUE(pointer && note);
        Step(40);
    }
    // The shown card's name, "" for none.
    std::string card() const {
        std::string shown;
        for (const char* name : {"TurnLeft", "TurnRight", "TurnBackLeft", "TurnBackRight"}) {
            SceneObject* o = scene().Find(std::string("HUD/") + name, true);
            EXPECT_TRUE(o) << name;
            if (o && o->activeInHierarchy()) shown += (shown.empty() ? "" : "+") + std::string(name);
        }
        return shown;
    }
    // The note on the screen as the player reads it, "" when none is up.
    std::string noteText() const {
        SceneObject* panel = note->panel.get();
        if (!panel || !panel->activeInHierarchy()) return "";
        return note->label->gameObject().GetComponent<Text>()->text;
    }
    // Where the needle's tip points on the screen (y up).
    Vec2 tip() const {
        Vec3 c[4];
        scene().Find("HUD/TargetPointer/Needle", true)->GetComponent<RectTransform>()->GetWorldCorners(c);
        return glm::normalize(Vec2((c[1] + c[2]) * 0.5f - (c[0] + c[2]) * 0.5f));
    }
};

// Level 1 on its open field, the clearing blade's pick-up point (the first target) set down at
// a bearing and distance from the tractor, which runs at a speed: what the needle, the card
// and the note say.
TEST_F(TurnGuidance, TheNeedleTheCardAndTheNoteSayWhereTheTargetLies) {
    ASSERT_NO_FATAL_FAILURE(open(0));
    // The field the level works, out of the yard's way: open ground all round.
    Field_Controller* field = FindObjectOfType<Field_Controller>();
    ASSERT_TRUE(field);
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < field->transform().childCount(); ++i) {
        lo = glm::min(lo, field->transform().GetChild(i)->position());
        hi = glm::max(hi, field->transform().GetChild(i)->position());
    }
    const Vec3 mid = (lo + hi) * 0.5f;
    SceneObject* point = gm->playerTools[3].get();  // the clearing blade's
    CameraController* chase = gm->playerCamera->GetComponent<CameraController>();
    const std::string tooClose = prompts::Expand(DriveHints::kTooClose, InputDevice::KeysAndMouse);
    ASSERT_NE(tooClose.find("back up (Press S / Down)"), std::string::npos) << tooClose;

    enum Needle { Up, LeanLeft, LeanRight, FlatLeft, FlatRight, DownLeft, DownRight };
    struct Case {
        float bearing;  // degrees clockwise from the tractor's heading
        float metres;
        float kmh;
        bool carry;  // straight on from the case before, as a player turning on
        Needle needle;
        const char* card;
        bool backUp;  // the note says to back up
        const char* where;
    } cases[] = {
        {0, 30, 0, false, Up, "", false, "ahead"},
        {90, 30, 25, false, FlatRight, "TurnRight", false, "far to the right: turning in reaches it"},
        {-90, 30, 25, false, FlatLeft, "TurnLeft", false, "far to the left"},
        {-150, 40, 25, false, DownLeft, "TurnBackLeft", false, "behind, to the left"},
        {178, 40, 25, true, DownLeft, "TurnBackLeft", false, "crossed straight behind: still round by the left"},
        {150, 40, 25, false, DownRight, "TurnBackRight", false, "behind, to the right"},
        {-178, 40, 25, true, DownRight, "TurnBackRight", false, "crossed straight behind: still round by the right"},
        {-135, 40, 25, true, DownLeft, "TurnBackLeft", false, "well round to the left: by the left again"},
        {90, 5, 25, false, LeanRight, "", true, "near on the right at speed: inside the turn"},
        {-100, 6, 25, false, LeanLeft, "", true, "near on the left at speed"},
        {90, 5, 0, false, LeanRight, "", false, "near on the right, standing: the full lock turns in"},
        {90, 14, 25, false, FlatRight, "TurnRight", false, "14 m to the right: the turn at speed reaches it"},
        // Off the screen: the needle says left, and the note stands where the card would.
        {-120, 8, 25, false, FlatLeft, "", true, "near behind on the left at speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Vec3 at = mid + Vec3(0, 0.3f, 0);
        const float heading = 30.0f;
        tractor->transform().SetPositionAndRotation(at, QuatFromEuler({0, heading, 0}));
        car->body()->setVelocity(Vec3(0));
        const float yaw = glm::radians(heading + c.bearing);
        if (!c.carry) {
            // Seen ahead first, so no side is carried over.
            point->transform().setPosition({at.x + 30 * std::sin(glm::radians(heading)), 0,
                                            at.z + 30 * std::cos(glm::radians(heading))});
            Step();
        }
        point->transform().setPosition({at.x + c.metres * std::sin(yaw), 0, at.z + c.metres * std::cos(yaw)});
        chase->SetFollowTarget(tractor, chase->targetFixedPosition.get());
        Step(90);  // the chase view settled behind it
        car->body()->setVelocity(tractor->transform().forward() * (c.kmh / 3.6f));
        Step(2);
        ASSERT_NEAR(car->speedKmh(), c.kmh, 1.5f);
        const Vec2 t = tip();
        switch (c.needle) {
            case Up: EXPECT_GT(t.y, 0.95f) << t.x; break;
            case LeanLeft: EXPECT_TRUE(t.y > 0.1f && t.x < -0.1f) << t.x << ", " << t.y; break;
            case LeanRight: EXPECT_TRUE(t.y > 0.1f && t.x > 0.1f) << t.x << ", " << t.y; break;
            case FlatLeft: EXPECT_LT(t.x, -0.99f); break;
            case FlatRight: EXPECT_GT(t.x, 0.99f); break;
            case DownLeft: EXPECT_TRUE(t.y < -0.6f && t.x < -0.6f) << t.x << ", " << t.y; break;
            case DownRight: EXPECT_TRUE(t.y < -0.6f && t.x > 0.6f) << t.x << ", " << t.y; break;
        }
        EXPECT_EQ(card(), c.card);
        EXPECT_EQ(noteText(), c.backUp ? tooClose : "");
    }
}

// The tractor driven flat out at the yard's south fence on LEVEL 13: once it has stood pushing
// for a second the note says something is in the way and to back up; backing away, it goes.
// Another driver (AUTO) pushing there hears nothing.
TEST_F(TurnGuidance, PushedAgainstAFenceTheNoteSaysSomethingIsInTheWay) {
    ASSERT_NO_FATAL_FAILURE(open(12));
    const std::string blocked = prompts::Expand(DriveHints::kBlocked, InputDevice::KeysAndMouse);
    ASSERT_EQ(blocked, "Something is in the way:\nback up (Press S / Down)");
    const auto toTheFence = [&] {
        tractor->transform().SetPositionAndRotation({0, 0.3f, -32}, QuatFromEuler({0, 180, 0}));
        car->body()->setVelocity(Vec3(0));
        Step();
    };
    toTheFence();
    Input::FeedKey(KeyCode::W, true);
    float standing = 0.0f;  // seconds it has stood at the fence
    int said = -1;
    for (int i = 0; i < 60 * 8 && said < 0; ++i) {
        Step();
        if (std::fabs(car->speed()) < 0.3f && tractor->transform().position().z < -40.0f) standing += 1.0f / 60.0f;
        if (noteText() == blocked) said = i;
        if (said < 0) EXPECT_EQ(noteText(), "") << "nothing said on the way, " << i << " frames in";
    }
    ASSERT_GE(said, 0) << "never said; the tractor at z " << tractor->transform().position().z;
    EXPECT_NEAR(standing, 1.0f, 0.15f) << "seconds it stood pushing before it was said";
    // Held there, it stays said.
    Step(120);
    EXPECT_EQ(noteText(), blocked);
    // Doing as it says, the note goes, and the tractor backs away.
    Input::FeedKey(KeyCode::W, false);
    Input::FeedKey(KeyCode::S, true);
    Step(3);
    EXPECT_EQ(noteText(), "") << "still said once the player backs up";
    Step(60);
    EXPECT_LT(car->speed(), -0.5f) << "it backs away";
    EXPECT_EQ(noteText(), "");
    Input::FeedKey(KeyCode::S, false);
    // Let go of the pedal instead, it is still said for a few seconds to be read, then goes.
    toTheFence();
    Input::FeedKey(KeyCode::W, true);
    for (int i = 0; i < 60 * 8 && noteText() != blocked; ++i) Step();
    ASSERT_EQ(noteText(), blocked);
    Input::FeedKey(KeyCode::W, false);
    Step(120);
    EXPECT_EQ(noteText(), blocked) << "two seconds after letting go";
    Step(60 * 6);
    EXPECT_EQ(noteText(), "");

    // AUTO's hands on the wheel: nothing is said to the player.
    toTheFence();
    PlayerDriver::Seat(*tractor, false);
    for (int i = 0; i < 60 * 6; ++i) {
        car->controls = {};
        car->controls.throttle = 1.0f;
        Step();
        ASSERT_EQ(noteText(), "") << i << " frames in";
    }
    EXPECT_LT(tractor->transform().position().z, -40.0f) << "it stood pushing at the fence";
}

}  // namespace
}  // namespace hm

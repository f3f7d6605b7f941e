// Farm machinery: mounting at pick-up points, dropping implements, the working switch, the
// machine table and reversing.
#include <gtest/gtest.h>

#include "screens/play/GameScene.h"
#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "core/Prompts.h"
#include "hud/HudNote.h"
#include "hud/VHUD_Managera.h"
#include "hud/WorkSwitchLook.h"
#include "loaders/LevelData.h"
#include "platform/ui/Text.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Fixture on the real level scene. The three raw pointers are looked up anew in SetUp for each
// test; the tests steer the tractor through them and read the result from the public state of
// Farm_Machinery.
class Machinery : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    SceneObject* tractor = nullptr;
    Farm_Machinery* fm = nullptr;

    void SetUp() override {
        GameSceneTest::SetUp();
        gm = LoadGame(0);  // wants the clearing blade: mounting the others posts no banner
        tractor = gm->playerVehicles[0].get();
        fm = tractor->GetComponent<Farm_Machinery>();
        Step();
        // Set after the first frame has run, so that it overrides whatever time scale the start of
        // the level has left behind.
        Time::setTimeScale(1.0f);  // past the mission panel
        Step(30);                  // settle on the ground
        VHUD_Managera::instance()->controlMessage();  // the level's first banner holds the controls
    }
    // The pick-up points are stored in enum order starting with value 2, so Plowing_Machine, value
    // 4, is entry 2. A machine type below 2 has no point: its index would turn negative and wrap
    // to a huge size_t.
    SceneObject* point(MachineType t) { return gm->playerTools[static_cast<size_t>(static_cast<int>(t) - 2)].get(); }
    // Puts the tractor on a pick-up point and lets the physics report it.
    void driveInto(MachineType t) {
        // Only the position is set, 0.3 above the point; the heading stays as it was. Five frames
        // follow for the trigger to report the overlap, so callers can check the outcome straight
        // away.
        SceneObject* p = point(t);
        tractor->transform().setPosition(p->transform().position() + Vec3(0, 0.3f, 0));
        Step(5);
    }
    // Presses "Mount" through the input script, as a player's key press arrives.
    void pressMount() { Play({"\"button\": \"Mount\", \"action\": \"down\"", "\"button\": \"Mount\", \"action\": \"up\""}); }
};

// The same implement exists twice: as the point lying in the world and as MainObject on the
// tractor. Mounting hides the first and shows the second, and both sides are checked.
TEST_F(Machinery, DrivingIntoAPickupPointMountsItsImplementSwitchedOn) {
    SceneObject* plow = point(MachineType::Plowing_Machine);
    // Turned before the tractor arrives. driveInto leaves the heading alone, so the yaw of about
    // 90 checked at the end can only come from mounting, which lines the tractor up with the
    // point.
    plow->transform().setEulerAngles({0, 90, 0});
    driveInto(MachineType::Plowing_Machine);
    EXPECT_EQ(fm->_machineType, MachineType::Plowing_Machine);
    EXPECT_TRUE(fm->isMounted);
    EXPECT_TRUE(fm->isReady);
    EXPECT_FALSE(plow->activeSelf());
    EXPECT_TRUE(fm->PlowingMachine.MainObject->activeSelf());
    EXPECT_TRUE(fm->PlowingMachine.InteractingObject->activeSelf());
    EXPECT_NEAR(tractor->transform().eulerAngles().y, 90.0f, 2.0f);
}

// Follows isReady over two mounts: the plow brings it to true, the drop leaves it, the seeder's
// mount flips it to false and ActivateMachine flips it back to true.
TEST_F(Machinery, DroppingPutsThePointWhereTheImplementWasAndKeepsTheSwitchHistory) {
    driveInto(MachineType::Plowing_Machine);
    ASSERT_TRUE(fm->isMounted);
    // Taken before the drop, while the plow is still carried, as the reference for where its point
    // has to reappear.
    const Vec3 carried = fm->PlowingMachine.MainObject->transform().position();
    pressMount();
    SceneObject* plow = point(MachineType::Plowing_Machine);
    EXPECT_EQ(fm->_machineType, MachineType::Tractor);
    EXPECT_FALSE(fm->isMounted);
    EXPECT_TRUE(fm->isReady);  // left as it was
    EXPECT_TRUE(plow->activeSelf());
    EXPECT_LT(glm::distance(plow->transform().position(), carried), 0.3f);
    EXPECT_FALSE(fm->PlowingMachine.MainObject->activeSelf());
    // A point that came back within reach of the tractor would mount again during these 30 frames.
    Step(30);
    EXPECT_FALSE(fm->isMounted) << "the dropped implement's point must not overlap the tractor";

    // The next implement comes up switched off: the switch toggles from true.
    driveInto(MachineType::Seeding_Machine);
    EXPECT_EQ(fm->_machineType, MachineType::Seeding_Machine);
    EXPECT_FALSE(fm->isReady);
    EXPECT_FALSE(fm->SeedingMachine.InteractingObject->activeSelf());
    // Goes through GameManager instead of calling the tractor's component, so the path from the
    // manager to the mounted machine is covered too. The implement's InteractingObject has to
    // follow the switch.
    gm->ActivateMachine();
    EXPECT_TRUE(fm->isReady);
    EXPECT_TRUE(fm->SeedingMachine.InteractingObject->activeSelf());
}

// Carrying one implement into another's point keeps it on and leaves the point; the player is
// told once a visit what is carried and how to drop it, and once it is dropped there, the
// other one hitches.
TEST_F(Machinery, EnteringAnotherPointWhileCarryingKeepsTheImplementAndSaysHowToSwap) {
    auto* note = FindObjectOfType<HudNote>();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->label);
    Text* shown = note->label->gameObject().GetComponent<Text>();
    Input::SetLastDevice(InputDevice::KeysAndMouse);
    driveInto(MachineType::Plowing_Machine);
    ASSERT_EQ(fm->_machineType, MachineType::Plowing_Machine);
    EXPECT_EQ(note->shown(), "You hitched the Plowing Machine; this level wants the Clearing Machine: {press Mount} to drop it")
        << "the level wants the clearing blade";
    driveInto(MachineType::Trolly);
    EXPECT_EQ(fm->_machineType, MachineType::Plowing_Machine) << "the brush keeps the carried implement";
    EXPECT_TRUE(fm->isMounted);
    EXPECT_TRUE(fm->PlowingMachine.MainObject->activeSelf());
    SceneObject* trolley = point(MachineType::Trolly);
    EXPECT_TRUE(trolley->activeSelf()) << "and the other point stays";
    EXPECT_FALSE(point(MachineType::Plowing_Machine)->activeSelf()) << "the plow is on the tractor, not in the yard";
    EXPECT_TRUE(shown->gameObject().activeInHierarchy());
    EXPECT_EQ(shown->text, "You are carrying the Plowing Machine. Press Mount (E) to drop it first, then the Trolley hitches");

    // Standing in it: said once, gone after its few seconds, not said again.
    Step(static_cast<int>(note->seconds * 60) + 30);
    EXPECT_FALSE(shown->gameObject().activeInHierarchy());
    EXPECT_EQ(fm->_machineType, MachineType::Plowing_Machine);
    // Out and in again: a new visit says it again, on the touch screen in its words.
    tractor->transform().setPosition(trolley->transform().position() + Vec3(0, 0.3f, 12));
    Step(5);
    Input::SetLastDevice(InputDevice::Touch);
    driveInto(MachineType::Trolly);
    EXPECT_TRUE(shown->gameObject().activeInHierarchy());
    EXPECT_EQ(shown->text, "You are carrying the Plowing Machine. Tap DROP to drop it first, then the Trolley hitches");

    // Dropped where it stands, the plow lies in the yard again and the trolley hitches.
    pressMount();
    Step(2);
    EXPECT_EQ(fm->_machineType, MachineType::Trolly);
    EXPECT_FALSE(trolley->activeSelf());
    EXPECT_TRUE(point(MachineType::Plowing_Machine)->activeSelf()) << "the dropped plow lies in the world again";
}

// Dropping one implement inside another's point (as the note says): for every pair, where it
// lands is clear of every pick-up point (its trigger overlaps none), the wanted one hitches, and
// coming back for the dropped one takes it, never another.
TEST_F(Machinery, ADroppedImplementLandsClearOfEveryPickupPointForEveryPair) {
    const MachineType kinds[] = {MachineType::Watering_Machine, MachineType::Spraying_Machine, MachineType::Plowing_Machine,
                                 MachineType::Plaining_Machine, MachineType::Seeding_Machine, MachineType::Trolly};
    std::vector<std::pair<Vec3, Quat>> home;
    for (auto& t : gm->playerTools) home.emplace_back(t->transform().position(), t->transform().rotation());
    for (MachineType carried : kinds)
        for (MachineType wanted : kinds) {
            if (carried == wanted) continue;
            SCOPED_TRACE(std::string(MachineName(carried)) + " into " + MachineName(wanted));
            // Every point back in the row, the tractor bare, away from them.
            if (fm->isMounted) fm->Dismount_Machine();
            for (size_t i = 0; i < home.size(); ++i) {
                gm->playerTools[i]->transform().SetPositionAndRotation(home[i].first, home[i].second);
                gm->playerTools[i]->SetActive(true);
            }
            tractor->transform().SetPositionAndRotation({0, 0.3f, 20}, QuatFromEuler({0, 0, 0}));
            Step(5);
            driveInto(carried);
            ASSERT_EQ(fm->_machineType, carried);
            tractor->transform().setPosition(point(wanted)->transform().position() + Vec3(0, 0.3f, 12));
            Step(5);
            driveInto(wanted);
            ASSERT_EQ(fm->_machineType, carried) << "driving in keeps it";
            pressMount();
            Step(2);
            ASSERT_EQ(fm->_machineType, wanted) << "dropped inside, the wanted one hitches";
            VHUD_Managera::instance()->controlMessage();  // the clearing blade's banner, if it came
            const Vec3 at = point(carried)->transform().position();
            for (size_t i = 0; i < home.size(); ++i) {
                if (gm->playerTools[i].get() == point(carried)) continue;
                // The wanted one's too: it lay there until a moment ago, and is dropped there again.
                const Vec3 other = gm->playerTools[i]->activeInHierarchy() ? gm->playerTools[i]->transform().position()
                                                                             : home[i].first;
                EXPECT_GE(glm::length(Vec2(at.x, at.z) - Vec2(other.x, other.z)), Farm_Machinery::kDropClearance)
                    << gm->playerTools[i]->name;
            }
            // Dropped and driven to the dropped one: it, never another.
            tractor->transform().setPosition(at + Vec3(0, 0.3f, 12));
            Step(5);
            pressMount();
            Step(30);
            ASSERT_EQ(fm->_machineType, MachineType::Tractor);
            driveInto(carried);
            EXPECT_EQ(fm->_machineType, carried);
        }
}

// Driving through a pick-up point hitches at any speed the tractor reaches, from every side
// and with the body anywhere over the glowing ring, at a window's frame rate or a slow one.
TEST_F(Machinery, DrivingThroughAPointHitchesAtAnySpeedFromAnySide) {
    struct Pass {
        const char* name;
        float yaw;       // heading through the point
        float runUp;     // metres from the start to the point's middle
        float offset;    // to the right of the point's middle, across the heading
        float minSpeed;  // at least this fast at the hitch (m/s): a run-up this long reaches it
    };
    const Pass passes[] = {
        {"from behind, flat out", 0, 24, 0, 6.5f},
        {"from behind, the body over the ring's edge", 0, 24, 2.2f, 6.5f},
        {"from the front, flat out", 180, 22, -2.2f, 6.5f},
        {"along the row, over the ring's edge", 90, 7, 1.8f, 3.0f},
        {"slantwise", 45, 20, 0, 6.0f},
    };
    auto* car = tractor->GetComponent<VehicleController>();
    SceneObject* sprayer = point(MachineType::Spraying_Machine);
    // On the yard's row, where it stands before a level moves it back (its run-ups fit there).
    const Vec2 row = content::LevelData::yard()[ImplementSlot(MachineType::Spraying_Machine)].at;
    const Vec3 at(row.x, 0.0f, row.y);
    for (const Pass& p : passes)
        for (float dt : {1.0f / 60.0f, 1.0f / 15.0f}) {
            SCOPED_TRACE(std::string(p.name) + (dt > 0.05f ? " at 15 frames/s" : ""));
            if (fm->isMounted) fm->Dismount_Machine();
            sprayer->SetActive(true);
            sprayer->transform().SetPositionAndRotation(at, QuatFromEuler({0, 0, 0}));
            const Quat q = QuatFromEuler({0, p.yaw, 0});
            tractor->transform().SetPositionAndRotation(at + Vec3(0, 0.3f, 0) - q * Vec3(0, 0, p.runUp) + q * Vec3(p.offset, 0, 0), q);
            tractor->GetComponent<Rigidbody>()->setVelocity(Vec3(0.0f));
            PlayerDriver::Seat(*tractor, false);
            Step(20);
            float speed = 0.0f;
            for (int f = 0; f < 1200 && !fm->isMounted; ++f) {
                car->controls.throttle = 1.0f;
                car->controls.brake = 0.0f;
                speed = car->speed();
                Step(1, dt);
                if (glm::dot(tractor->transform().position() - at, q * Vec3(0, 0, 1)) > 8.0f) break;  // past it
            }
            EXPECT_EQ(fm->_machineType, MachineType::Spraying_Machine);
            EXPECT_GE(speed, p.minSpeed);
        }
}

// The lamps, the WORK button and its hint follow what the driven vehicle carries: a dropped
// implement leaves nothing lit, the bare tractor and the trolley have nothing to switch (a press
// says why), and field work waiting on a switched-off part says to switch it on.
TEST_F(Machinery, TheLampsAndTheWorkButtonShowWhatIsMounted) {
    Input::SetLastDevice(InputDevice::KeysAndMouse);
    SceneObject* working = VHUD_Managera::instance()->machineReady.get();
    SceneObject* mounted = VHUD_Managera::instance()->machineMounted.get();
    auto* look = scene().Find("HUD/DrivingControls/Work")->GetComponent<WorkSwitchLook>();
    Text* workLabel = scene().Find("HUD/DrivingControls/Work/Key")->GetComponent<Text>();
    auto* note = FindObjectOfType<HudNote>();
    auto* hint = FindObjectOfType<WorkHint>();
    ASSERT_TRUE(working && mounted && look && workLabel && note && hint && hint->panel);
    Text* hintText = hint->label->gameObject().GetComponent<Text>();
    const auto pressF = [] { Play({"\"key\": \"f\", \"action\": \"down\"", "\"key\": \"f\", \"action\": \"up\""}); };

    driveInto(MachineType::Plaining_Machine);  // the level's implement: its field work is next
    VHUD_Managera::instance()->controlMessage();
    Step(2);
    ASSERT_TRUE(fm->isReady);
    EXPECT_TRUE(working->activeSelf());
    EXPECT_TRUE(mounted->activeSelf());
    EXPECT_EQ(workLabel->text, "WORK: ON");
    EXPECT_FALSE(hint->panel->activeSelf()) << "switched on: nothing to say";

    pressF();
    Step(2);
    EXPECT_FALSE(working->activeSelf());
    EXPECT_EQ(workLabel->text, "WORK: OFF");
    EXPECT_FALSE(look->shownIdle());
    EXPECT_TRUE(hint->panel->activeSelf()) << "the field waits on the switched-off blade";
    EXPECT_EQ(hintText->text, "Press WORK (F) to switch the Clearing Machine on");
    pressF();
    Step(2);
    EXPECT_FALSE(hint->panel->activeSelf());

    // Dropped while on: the switch's memory stays, the lamps and the button go dark.
    pressMount();
    Step(2);
    ASSERT_FALSE(fm->isMounted);
    EXPECT_TRUE(fm->isReady);
    EXPECT_FALSE(working->activeSelf()) << "no WORKING with nothing hitched";
    EXPECT_FALSE(mounted->activeSelf());
    EXPECT_EQ(workLabel->text, "WORK: OFF");
    EXPECT_TRUE(look->shownIdle());
    EXPECT_FALSE(hint->panel->activeSelf());
    pressF();
    EXPECT_EQ(note->shown(), "Nothing to switch on: hitch an implement first");
    ASSERT_TRUE(Input::Click("HUD/DrivingControls/Work"));
    EXPECT_EQ(note->shown(), "Nothing to switch on: hitch an implement first") << "the button says it too";

    driveInto(MachineType::Trolly);
    Step(2);
    EXPECT_TRUE(mounted->activeSelf());
    EXPECT_FALSE(working->activeSelf());
    EXPECT_TRUE(look->shownIdle());
    pressF();
    EXPECT_EQ(note->shown(), "The Trolley has no working part to switch on");

    // A harvester with its header on handed back to the bare tractor while a banner holds
    // every vehicle's controls: the lamps show the tractor.
    fm->Dismount_Machine();
    SceneObject* harvester = gm->playerVehicles[2].get();
    harvester->SetActive(true);
    gm->CycleVehicles(2);
    harvester->GetComponent<Farm_Machinery>()->ChangeMachineStatus();
    Step(2);
    EXPECT_TRUE(working->activeSelf()) << "the header is on";
    EXPECT_FALSE(look->shownIdle());
    gm->CycleVehicles(0);
    for (auto& v : gm->playerVehicles) v->GetComponent<VehicleController>()->canControl = false;
    Step(2);
    EXPECT_FALSE(working->activeSelf()) << "the bare tractor shows no WORKING";
    EXPECT_TRUE(look->shownIdle());
}

// Calls the component directly, with no physics. The rounds are repeated because the switch state
// outlives a dismount: a toggle that slipped through in one round would carry over into the next
// mount.
TEST_F(Machinery, ATrolleyIsNeverSwitchedOn) {
    for (int i = 0; i < 3; ++i) {
        fm->SwitchMachines(MachineType::Trolly);  // mount
        EXPECT_FALSE(fm->isReady);
        fm->ChangeMachineStatus();
        EXPECT_FALSE(fm->isReady);
        fm->Dismount_Machine();
    }
}

TEST_F(Machinery, ReversingSwitchesTheWorkingToolsOff) {
    driveInto(MachineType::Plowing_Machine);
    auto* car = tractor->GetComponent<VehicleController>();
    // The check is on the collider of the working part, because reversing is expected to disable
    // that while the plow stays mounted.
    auto* tool = fm->PlowingMachine.InteractingObject->GetComponent<BoxCollider>();
    PlayerDriver::Seat(*tractor, false);
    car->controls.throttle = -1.0f;
    Step(120);
    EXPECT_EQ(car->direction, -1);
    EXPECT_FALSE(tool->enabled());
    car->controls.throttle = 1.0f;
    // More frames than the reverse leg had, since the tractor begins this one rolling backwards
    // and has to lose that speed before its direction can become 1.
    Step(180);
    EXPECT_EQ(car->direction, 1);
    EXPECT_TRUE(tool->enabled());
}

// ---- the machine table, on a bare fixture ----

struct TableRow {
    MachineType machine;
    int crop;  // -1 either
    // The one field state in which this machine does any work.
    CropStatus state;
    // Whether working also lights the tool's burst. Watering, spraying and seeding count as work
    // but leave it dark.
    bool burst;
};
// Who works what; everything else works nothing.
const TableRow kTable[] = {
    {MachineType::Harvestor_Wheat, 0, CropStatus::Riped, true},
    {MachineType::Harvestor_Corn, 1, CropStatus::Riped, true},
    {MachineType::Watering_Machine, -1, CropStatus::SowedSeeds, false},
    {MachineType::Spraying_Machine, -1, CropStatus::Waterd, false},
    {MachineType::Plowing_Machine, -1, CropStatus::Plained, true},
    {MachineType::Plaining_Machine, -1, CropStatus::Cultivated, true},
    {MachineType::Seeding_Machine, -1, CropStatus::Plowed, false},
};

class MachineTable : public test::SceneTest {};

// Tries 9 machines, 7 states and 2 crops, 126 cases in all. The two harvester rows match one case
// each and the other five rows two each, so 12 cases must work and 114 must do nothing.
TEST_F(MachineTable, EachMachineWorksExactlyItsStateAndHarvestersOnlyTheirCrop) {
    Field_Controller* field = nullptr;
    Crop_Entities* patch = nullptr;
    Farm_Machinery* machine = nullptr;
    Farm_Trigger* tool = nullptr;
    SceneObject* burst = nullptr;
    Load([&](Scene& s) {
        SceneObject* f = s.CreateObject("Field");
        field = f->AddComponent<Field_Controller>();
        auto looks = std::make_shared<Field_Properties>();
        // Two entries, one for each crop value the loops below put into farmType; both can share
        // one object because the looks are not checked.
        field->fieldProperties = {looks, looks};
        SceneObject* p = s.CreateObject("Patch", &f->transform());
        p->AddComponent<BoxCollider>(Vec3(4, 1, 4), Vec3(0), true);
        p->AddComponent<MeshRenderer>();
        patch = p->AddComponent<Crop_Entities>();
        SceneObject* v = s.CreateObject("Vehicle");
        machine = v->AddComponent<Farm_Machinery>();
        // Nothing hands the tool its machine: it only hangs under the vehicle that carries the
        // Farm_Machinery, and this parenting has to stay for the machine type set below to reach
        // it.
        SceneObject* t = s.CreateObject("Tool", &v->transform());
        t->AddComponent<BoxCollider>(Vec3(2, 1, 1), Vec3(0), true);
        tool = t->AddComponent<Farm_Trigger>();
        burst = s.CreateObject("Burst", &t->transform());
        burst->SetActive(false);
        tool->particle = burst;
    });
    Step();
    auto* patchCollider = patch->gameObject().GetComponent<BoxCollider>();
    for (int m = 0; m <= 8; ++m)
        for (int st = 0; st <= 6; ++st)
            for (int crop = 0; crop <= 1; ++crop) {
                const auto type = static_cast<MachineType>(m);
                const auto state = static_cast<CropStatus>(st);
                bool works = false, bursts = false;
                // A crop of -1 matches both crops. If no row fits, both flags stay false, which is
                // the expectation for the 114 idle cases.
                for (auto& r : kTable)
                    if (r.machine == type && r.state == state && (r.crop < 0 || r.crop == crop)) {
                        works = true;
                        bursts = r.burst;
                    }
                // A fresh patch each time.
                patch->setEnabled(true);
                // One patch serves all the cases, so whatever an earlier case may have switched
                // off or counted is put back here: the collider, the field link, the counter and
                // the burst.
                patchCollider->setEnabled(true);
                patch->_fieldManager = field;
                field->triggerCounter = 0;
                field->totalChild = 1;
                field->farmType = static_cast<FarmType>(crop);
                field->cropStatus = state;
                machine->_machineType = type;
                burst->SetActive(false);
                // Called by hand with the patch's collider, so each case is exactly one contact
                // and no frame passes in between. The plow on a Plained field, for instance, must
                // bring the counter from 0 to 1 and light the burst.
                tool->OnTriggerEnter(*patchCollider);
                const std::string what = "machine " + std::to_string(m) + " state " + std::to_string(st) +
                                         " crop " + std::to_string(crop);
                EXPECT_EQ(field->triggerCounter, works ? 1.0f : 0.0f) << what;
                EXPECT_EQ(burst->activeSelf(), bursts) << what;
            }
}

// Setting currentTime to 0 stands for a piece of work. At 60 frames a second the burst is still
// lit 100 frames after the first work, as only 50 have passed since the second; 12 more make 62,
// just over a second, and it is out.
TEST_F(MachineTable, TheBurstGoesOutASecondAfterTheLastWork) {
    Farm_Trigger* tool = nullptr;
    SceneObject* burst = nullptr;
    Load([&](Scene& s) {
        SceneObject* t = s.CreateObject("Tool");
        tool = t->AddComponent<Farm_Trigger>();
        burst = s.CreateObject("Burst", &t->transform());
        tool->particle = burst;
    });
    Step();
    tool->currentTime = 0;
    Step(50);
    tool->currentTime = 0;  // worked again
    Step(50);
    EXPECT_TRUE(burst->activeSelf());
    Step(12);
    EXPECT_FALSE(burst->activeSelf());
}

}  // namespace
}  // namespace hm


// Farm machinery: mounting at pick-up points, dropping implements, the working switch, the
// machine table and reversing.
#include <gtest/gtest.h>

#include "screens/play/GameScene.h"
#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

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
        Time::setTimeScale(1.0f);  // past the mission panel
        Step(30);                  // settle on the ground
        VHUD_Managera::instance()->controlMessage();  // the level's first banner holds the controls
    }
    SceneObject* point(MachineType t) { return gm->playerTools[static_cast<size_t>(static_cast<int>(t) - 2)].get(); }
    // Puts the tractor on a pick-up point and lets the physics report it.
    void driveInto(MachineType t) {
        SceneObject* p = point(t);
        tractor->transform().setPosition(p->transform().position() + Vec3(0, 0.3f, 0));
        Step(5);
    }
    // Presses "Mount" through the input script, as a player's key press arrives.
    void pressMount() { Play({"\"button\": \"Mount\", \"action\": \"down\"", "\"button\": \"Mount\", \"action\": \"up\""}); }
};

TEST_F(Machinery, DrivingIntoAPickupPointMountsItsImplementSwitchedOn) {
    SceneObject* plow = point(MachineType::Plowing_Machine);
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

TEST_F(Machinery, DroppingPutsThePointWhereTheImplementWasAndKeepsTheSwitchHistory) {
    driveInto(MachineType::Plowing_Machine);
    ASSERT_TRUE(fm->isMounted);
    const Vec3 carried = fm->PlowingMachine.MainObject->transform().position();
    pressMount();
    SceneObject* plow = point(MachineType::Plowing_Machine);
    EXPECT_EQ(fm->_machineType, MachineType::Tractor);
    EXPECT_FALSE(fm->isMounted);
    EXPECT_TRUE(fm->isReady);  // left as it was
    EXPECT_TRUE(plow->activeSelf());
    EXPECT_LT(glm::distance(plow->transform().position(), carried), 0.3f);
    EXPECT_FALSE(fm->PlowingMachine.MainObject->activeSelf());
    Step(30);
    EXPECT_FALSE(fm->isMounted) << "the dropped implement's point must not overlap the tractor";

    // The next implement comes up switched off: the switch toggles from true.
    driveInto(MachineType::Seeding_Machine);
    EXPECT_EQ(fm->_machineType, MachineType::Seeding_Machine);
    EXPECT_FALSE(fm->isReady);
    EXPECT_FALSE(fm->SeedingMachine.InteractingObject->activeSelf());
    gm->ActivateMachine();
    EXPECT_TRUE(fm->isReady);
    EXPECT_TRUE(fm->SeedingMachine.InteractingObject->activeSelf());
}

TEST_F(Machinery, EnteringAnotherPointWhileCarryingDropsAndLeavesThatPointForTheNextVisit) {
    driveInto(MachineType::Plowing_Machine);
    driveInto(MachineType::Trolly);
    EXPECT_EQ(fm->_machineType, MachineType::Tractor);
    EXPECT_FALSE(fm->isMounted);
    SceneObject* trolley = point(MachineType::Trolly);
    EXPECT_TRUE(trolley->activeSelf()) << "the wanted point must not be used up by the drop";
    EXPECT_TRUE(point(MachineType::Plowing_Machine)->activeSelf()) << "the dropped plow lies in the world again";
    Step(30);
    EXPECT_FALSE(fm->isMounted) << "standing in it does not mount at once";
    // Out and in again: now it mounts.
    tractor->transform().setPosition(trolley->transform().position() + Vec3(0, 0.3f, 12));
    Step(5);
    driveInto(MachineType::Trolly);
    EXPECT_EQ(fm->_machineType, MachineType::Trolly);
    EXPECT_FALSE(trolley->activeSelf());
}

// Carrying one implement into another's point drops it; for every pair, where it lands is clear
// of every pick-up point (its trigger overlaps none), so coming in again takes the wanted one.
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
            ASSERT_EQ(fm->_machineType, MachineType::Tractor) << "the drive-in dropped it";
            const Vec3 at = point(carried)->transform().position();
            for (MachineType other : kinds)
                if (other != carried && point(other)->activeInHierarchy())
                    EXPECT_GE(glm::length(Vec2(at.x, at.z) - Vec2(point(other)->transform().position().x,
                                                                 point(other)->transform().position().z)),
                              Farm_Machinery::kDropClearance)
                        << MachineName(other);
            // Out and in again: the wanted one, never the dropped one.
            tractor->transform().setPosition(point(wanted)->transform().position() + Vec3(0, 0.3f, 12));
            Step(5);
            driveInto(wanted);
            EXPECT_EQ(fm->_machineType, wanted);
        }
}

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
    auto* tool = fm->PlowingMachine.InteractingObject->GetComponent<BoxCollider>();
    PlayerDriver::Seat(*tractor, false);
    car->controls.throttle = -1.0f;
    Step(120);
    EXPECT_EQ(car->direction, -1);
    EXPECT_FALSE(tool->enabled());
    car->controls.throttle = 1.0f;
    Step(180);
    EXPECT_EQ(car->direction, 1);
    EXPECT_TRUE(tool->enabled());
}

// ---- the machine table, on a bare fixture ----

struct TableRow {
    MachineType machine;
    int crop;  // -1 either
    CropStatus state;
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
        field->fieldProperties = {looks, looks};
        SceneObject* p = s.CreateObject("Patch", &f->transform());
        p->AddComponent<BoxCollider>(Vec3(4, 1, 4), Vec3(0), true);
        p->AddComponent<MeshRenderer>();
        patch = p->AddComponent<Crop_Entities>();
        SceneObject* v = s.CreateObject("Vehicle");
        machine = v->AddComponent<Farm_Machinery>();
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
                for (auto& r : kTable)
                    if (r.machine == type && r.state == state && (r.crop < 0 || r.crop == crop)) {
                        works = true;
                        bursts = r.burst;
                    }
                // A fresh patch each time.
                patch->setEnabled(true);
                patchCollider->setEnabled(true);
                patch->_fieldManager = field;
                field->triggerCounter = 0;
                field->totalChild = 1;
                field->farmType = static_cast<FarmType>(crop);
                field->cropStatus = state;
                machine->_machineType = type;
                burst->SetActive(false);
                tool->OnTriggerEnter(*patchCollider);
                const std::string what = "machine " + std::to_string(m) + " state " + std::to_string(st) +
                                         " crop " + std::to_string(crop);
                EXPECT_EQ(field->triggerCounter, works ? 1.0f : 0.0f) << what;
                EXPECT_EQ(burst->activeSelf(), bursts) << what;
            }
}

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

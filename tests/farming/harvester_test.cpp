// The harvesters at work on the real play scene: the header turns while switched on, the
// patches it enters take the harvested look, grain pours into the tank and fills it; switched
// off, or in the other crop, nothing is harvested.
#include <gtest/gtest.h>

#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/Harvester_Visuals.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Renderer.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

struct HarvestCase {
    const char* name;
    int level;       // a level whose field the test ripens
    int vehicle;     // 1 wheat harvester, 2 corn harvester
    bool harvests;   // the harvester fits the level's crop
};

const HarvestCase kCases[] = {
    {"CornHarvesterOnCorn", 0, 2, true},
    {"WheatHarvesterOnWheat", 13, 1, true},
    {"WheatHarvesterOnCorn", 0, 1, false},
    {"CornHarvesterOnWheat", 13, 2, false},
};

class Harvesting : public test::GameSceneTest, public ::testing::WithParamInterface<HarvestCase> {
protected:
    GameManager* gm = nullptr;
    SceneObject* harvester = nullptr;
    Farm_Machinery* fm = nullptr;
    Harvester_Visuals* hv = nullptr;
    VehicleController* car = nullptr;
    Field_Controller* field = nullptr;

    void SetUp() override {
        GameSceneTest::SetUp();
        const HarvestCase& c = GetParam();
        gm = LoadGame(c.level);
        Step();
        Time::setTimeScale(1.0f);
        Step(40);  // past the level script's field preparation
        for (Field_Controller* f : FindObjectsOfType<Field_Controller>())
            if (f->gameObject().activeInHierarchy()) field = f;
        ASSERT_NE(field, nullptr);
        field->SetStatus(CropStatus::Riped);
        gm->CycleVehicles(c.vehicle);
        harvester = gm->playerVehicles[static_cast<size_t>(c.vehicle)].get();
        fm = harvester->GetComponent<Farm_Machinery>();
        hv = harvester->GetComponent<Harvester_Visuals>();
        car = harvester->GetComponent<VehicleController>();
        ASSERT_TRUE(fm && hv && car);
        // At the west end of the field's first row, facing along it (+x).
        const Vec3 row = field->transform().GetChild(0)->position();
        harvester->transform().SetPositionAndRotation(row + Vec3(-14, 0.2f, 0), QuatFromEuler({0, 90, 0}));
        PlayerDriver::Seat(*harvester, false);
        Step(30);
    }
    void driveAlong(float seconds) {
        car->controls = {0, 0.6f, 0, false};
        Step(static_cast<int>(seconds * 60));
        car->controls = {0, 0, 1, false};
    }
    int stubblePatches() const {
        int n = 0;
        auto* stubble = field->cultivatedObject_Clone.get();
        const auto& mesh = stubble->GetComponent<MeshRenderer>()->mesh;
        for (int i = 0; i < field->transform().childCount(); ++i) {
            auto* patch = field->transform().GetChild(i)->gameObject().GetComponent<Crop_Entities>();
            SceneObject* c = patch ? patch->clone.get() : nullptr;
            auto* r = c ? c->GetComponent<MeshRenderer>() : nullptr;
            n += r && r->mesh == mesh ? 1 : 0;
        }
        return n;
    }
};

TEST_P(Harvesting, TheHeaderTurnsAndTheTankFillsOnlyWithTheRightCrop) {
    const HarvestCase& c = GetParam();
    const Vec3 reelBefore = hv->auger->localEulerAngles();
    gm->ActivateMachine();  // the header on
    ASSERT_TRUE(fm->isReady);
    EXPECT_TRUE(hv->working());
    Step(20);
    EXPECT_GT(glm::distance(hv->auger->localEulerAngles(), reelBefore), 1.0f) << "the header turns while on";
    // Along the row until three patches are in, or long enough to have crossed the field.
    car->controls = {0, 0.6f, 0, false};
    for (int i = 0; i < 60 * 12 && field->triggerCounter < 3; ++i) Step();
    const bool pouring = hv->flowing() && hv->grainStream->activeSelf();
    car->controls = {0, 0, 1, false};
    if (!c.harvests) {
        EXPECT_EQ(field->CurrentProgress, 0.0f);
        EXPECT_FALSE(hv->flowing());
        EXPECT_FALSE(hv->grainLevel->gameObject().activeSelf());
        return;
    }
    const int worked = stubblePatches();
    EXPECT_GE(worked, 3) << "a pass along the row harvests its patches";
    EXPECT_NEAR(field->CurrentProgress, 100.0f * field->triggerCounter / field->totalChild, 0.01f);
    EXPECT_EQ(static_cast<float>(worked), field->triggerCounter);
    EXPECT_TRUE(pouring) << "grain pours while the crop comes in";
    Step(150);
    EXPECT_FALSE(hv->flowing()) << "and stops once the header is out of the crop";
    EXPECT_FALSE(hv->grainStream->activeSelf());
    EXPECT_TRUE(hv->grainLevel->gameObject().activeSelf());
    const float shown = hv->grainLevel->localScale().y;
    EXPECT_NEAR(hv->fill(), std::min(1.0f, worked / static_cast<float>(hv->tankPatches)), 0.01f);
    EXPECT_GT(shown, hv->emptyHeight);
}

TEST_P(Harvesting, SwitchedOffTheHeaderStandsStillAndHarvestsNothing) {
    ASSERT_FALSE(fm->isReady);
    const Vec3 before = hv->auger->localEulerAngles();
    driveAlong(9.0f);
    EXPECT_EQ(hv->auger->localEulerAngles(), before);
    EXPECT_EQ(field->CurrentProgress, 0.0f);
    EXPECT_EQ(stubblePatches(), 0);
}

INSTANTIATE_TEST_SUITE_P(Harvesters, Harvesting, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hm

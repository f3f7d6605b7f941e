// In a window: the tractor, driven by an input script, hitches the plow at its pick-up point
// and plows a strip across a field.
#include <gtest/gtest.h>

#include "assets/Crops.h"
#include "assets/Models.h"
#include "assets/Vehicles.h"
#include "core/GameManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowFixture.h"

namespace hm {
namespace {

// Builds a farm scene by hand, feeds the tractor a fixed input script for 600 frames, then checks
// the outcome both in the game state and in the rendered pixels. The plow's pick-up point lies
// straight ahead of the tractor on x = -3 and the field beyond it, so full forward input is
// enough: hitching comes first at z = -6, plowing after it around z = 20. Machine type and patch
// count prove the logic, the brightness comparison that the result is drawn.
class PlowStrip : public test::WindowTest {};

TEST_F(PlowStrip, TheScriptedTractorPlowsAStripBesideTheUntouchedField) {
    Engine::instance().AddModule(std::make_shared<InputModule>(false));
    GameManager::levels = 1;
    Field_Controller* field = nullptr;
    Farm_Machinery* fm = nullptr;
    Camera* cam = nullptr;
    Load([&](Scene& s) {
        s.CreateObject("Sun")->AddComponent<Light>()->transform().setEulerAngles({55, -30, 0});
        SceneObject* ground = content::AddModel(s, nullptr, "Ground", MeshBuilder::Plane(200, 200),
                                                {0, 0, 0}, {0, 0, 0}, Material::Create("Grass", Color::Hex(0x6aa84f)));
        // The box is 1 m thick and centred 0.5 m down, so its top lies at y = 0, level with the
        // drawn plane.
        ground->AddComponent<BoxCollider>(Vec3(200, 1, 200), Vec3(0, -0.5f, 0));
        auto* gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
        content::VehicleParts tractor = content::BuildVehicle(s, content::VehicleKind::Tractor, {-3, 0.15f, -16}, 0);
        tractor.root->GetComponent<VehicleController>()->canControl = true;
        fm = tractor.root->GetComponent<Farm_Machinery>();
        gm->playerVehicles = {tractor.root};
        SceneObject* points = s.CreateObject("Points");
        for (int t = 2; t <= 7; ++t) {
            // Only the plow lies on the tractor's way.
            const Vec3 at = t == 4 ? Vec3(-3, 0, -6) : Vec3(-40.0f + t * 6.0f, 0, -40);
            // The cast makes t the machine type. The five other points stand in a row at z = -40,
            // behind the tractor's start at z = -16.
            gm->playerTools.push_back(content::BuildPickupPoint(s, &points->transform(), static_cast<MachineType>(t), at, 0));
        }
        content::FieldSpec plan;
        plan.center = {0, 0, 20};
        plan.state = CropStatus::Plained;
        field = content::BuildField(s, nullptr, plan, content::BuildCropLooks(s));
        SceneObject* c = s.CreateObject("Camera");
        c->transform().setPosition({-30, 34, 4});
        c->transform().LookAt({-2, 0, 20});
        cam = c->AddComponent<Camera>();
    });
    std::string err;
    // The axis is held for 540 frames from frame 3, so it ends at 543, the frame on which the key
    // goes down.
    auto script = InputScript::Parse("{\"frame\": 3, \"axis\": \"Vertical\", \"value\": 1.0, \"frames\": 540}\n"
                                     "{\"frame\": 543, \"key\": \"Space\", \"action\": \"down\"}\n",
                                     "plow.jsonl", &err);
    ASSERT_TRUE(script) << err;
    InputScript::Install(std::move(*script));
    Step(600, 1.0f / 30.0f);
    // Uninstalled before the checks, as a failing ASSERT returns from the test at once and would
    // leave the script in place.
    InputScript::Uninstall();

    EXPECT_EQ(fm->_machineType, MachineType::Plowing_Machine);
    EXPECT_TRUE(fm->isReady);
    // One column of the 8 x 5 field: its five patches.
    EXPECT_FLOAT_EQ(field->triggerCounter, 5.0f);
    ASSERT_TRUE(window_->SaveScreenshot("plowed_strip.png"));

    // The plowed strip is darker than the cleared land beside it.
    auto brightness = [&](const Vec3& world) {
        const Vec3 p = cam->WorldToScreenPoint(world);
        const auto px = At(static_cast<int>(p.x), static_cast<int>(p.y));
        return px.r + px.g + px.b;
    };
    // Both samples lie at z = 20, 12 m apart in x: one on the driven line, the other well beside
    // it.
    const int strip = brightness({-3, 0.05f, 20});
    const int untouched = brightness({9, 0.05f, 20});
    // The margin of 60 is on the sum of three channels, about 20 on each.
    EXPECT_LT(strip + 60, untouched) << "strip " << strip << " untouched " << untouched;
}

}  // namespace
}  // namespace hm

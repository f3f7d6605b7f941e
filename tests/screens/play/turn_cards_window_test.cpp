// In a window, on the play scene: the TURN BACK card draws its U-turn (up one side, over the
// top and down the other into the arrowhead, hollow between) at the screen's edge on the side
// of the shorter turn, and the back-up note draws over the driving view, at a desktop's and a
// phone's screen shape. HM_TEST_SHOTS names a folder for a look at them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/GameManager.h"
#include "hud/HudNote.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/WindowFixture.h"
#include "platform/ui/RectTransform.h"
#include "screens/play/GameScene.h"

namespace hm {
namespace {

struct Shape {
    int w, h;
};

class TurnCardsInWindow : public test::WindowTest, public ::testing::WithParamInterface<Shape> {
protected:
    TurnCardsInWindow() {
        windowWidth_ = GetParam().w;
        windowHeight_ = GetParam().h;
    }
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        PlayerPrefs::DeleteAll();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        GameManager::levels = 0;
        Load([](Scene& s) { content::BuildGameScene(s); }, "Game");
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
        Step(40);
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        WindowTest::TearDown();
    }
    // The first target set down at a bearing and distance from the tractor, running at `kmh`.
    void targetAt(float bearing, float metres, float kmh) {
        GameManager* gm = GameManager::instance();
        SceneObject* tractor = gm->playerVehicles[0].get();
        const Vec3 at = tractor->transform().position(), f = tractor->transform().forward();
        const float yaw = std::atan2(f.x, f.z) + glm::radians(bearing);
        gm->playerTools[3]->transform().setPosition({at.x + metres * std::sin(yaw), 0, at.z + metres * std::cos(yaw)});
        Step(30);
        tractor->GetComponent<VehicleController>()->body()->setVelocity(f * (kmh / 3.6f));
        Step(2);
    }
    // A point of an image, in its sprite's 128-pixel square (y up), on the screen.
    Vec2 onImage(const char* path, Vec2 sprite) const {
        Vec3 c[4];
        RectTransform::Of(*scene().Find(path, true))->GetWorldCorners(c);
        const Vec2 lo(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)), hi(std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y));
        return lo + (hi - lo) * (sprite / 128.0f);
    }
    static bool yellow(const Pixel& p) { return p.r > 200 && p.g > 150 && p.b < 90; }
    void shoot(const std::string& name) {
        if (const char* dir = std::getenv("HM_TEST_SHOTS"))
            window_->SaveScreenshot(std::filesystem::path(dir) /
                                    (name + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png"));
    }
};

TEST_P(TurnCardsInWindow, TheTurnBackCardDrawsAUTurnAndTheBackUpNoteShows) {
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side < 0 ? "behind on the left" : "behind on the right");
        targetAt(side * 150.0f, 40, 0);
        const std::string card = side < 0 ? "HUD/TurnBackLeft" : "HUD/TurnBackRight";
        ASSERT_TRUE(scene().Find(card, true)->activeInHierarchy());
        const std::string arrow = card + "/Arrow";
        // The sprite's "left" comes round to the left: its rising shaft is on the right.
        const float shaft = side < 0 ? 92.0f : 36.0f, head = side < 0 ? 32.0f : 96.0f;
        EXPECT_TRUE(yellow(At(onImage(arrow.c_str(), {shaft, 30})))) << "the rising shaft";
        EXPECT_TRUE(yellow(At(onImage(arrow.c_str(), {62, 106})))) << "the bend over the top";
        EXPECT_TRUE(yellow(At(onImage(arrow.c_str(), {head, 60})))) << "the arrowhead coming down";
        EXPECT_FALSE(yellow(At(onImage(arrow.c_str(), {62, 70})))) << "hollow under the bend";
        EXPECT_FALSE(yellow(At(onImage(arrow.c_str(), {62, 20})))) << "open at the foot";
        shoot(side < 0 ? "turn_back_left" : "turn_back_right");
    }
    targetAt(-120, 8, 25);
    ASSERT_NE(VHUD_Managera::instance()->note->shown(), "");
    EXPECT_TRUE(scene().Find("HUD/MachineNote", true)->activeInHierarchy());
    shoot("back_up_hint");
}

INSTANTIATE_TEST_SUITE_P(Shapes, TurnCardsInWindow, ::testing::Values(Shape{1280, 720}, Shape{2400, 1080}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
}  // namespace hm

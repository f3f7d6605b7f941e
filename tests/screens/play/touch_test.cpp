// The play scene's on-screen controls under real touches: SDL finger events go through the
// input backend and the interface's hit tests to the stick, the look pad and the machine
// button, as on a phone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <deque>

#include "camera/CameraController.h"
#include "assets/MachineIcons.h"
#include "controls/MobileControlsUI.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/VHUD_Managera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SdlEvents.h"
#include "platform/physics/VehicleController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "services/SettingPanel.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Stands in for the window backend: the finger events planned for the next frames.
class FakeTouchScreen : public EngineModule {
public:
    std::deque<std::vector<SDL_Event>> frames;
    const char* name() const override { return "fake touch screen"; }
    void BeginFrame() override {
        if (frames.empty()) return;
        for (const SDL_Event& e : frames.front()) SdlEvents::Dispatch(e);
        frames.pop_front();
    }
};

// Window pixels, top-left origin, on the 1280x720 screen of headless runs.
SDL_Event Finger(Uint32 type, SDL_FingerID id, Vec2 window) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = window.x / 1280.0f;
    e.tfinger.y = window.y / 720.0f;
    return e;
}

class Touch : public test::GameSceneTest {
protected:
    std::shared_ptr<FakeTouchScreen> screen;
    GameManager* gm = nullptr;

    void SetUp() override {
        GameSceneTest::SetUp();
        // As in a window: input clears its frame, the events come in, then the interface
        // hit-tests them.
        Engine::instance().RemoveModules();
        screen = std::make_shared<FakeTouchScreen>();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        Engine::instance().AddModule(screen);
        Engine::instance().AddModule(std::make_shared<NullRenderer>());
        Engine::instance().AddModule(std::make_shared<UiModule>());
    }
    void open(int steering) {
        PlayerPrefs::SetInt(SettingPanel::steeringKey, steering);
        gm = LoadGame(0);
        ASSERT_TRUE(gm);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();  // the first banner lets go of the controls
        Step();
    }
    // One finger: down, moved along `path` a frame apart, up; `each` runs after every frame.
    void drag(SDL_FingerID id, std::vector<Vec2> path, const std::function<void()>& each = {}) {
        screen->frames.push_back({Finger(SDL_FINGERDOWN, id, path.front())});
        for (size_t i = 1; i < path.size(); ++i) screen->frames.push_back({Finger(SDL_FINGERMOTION, id, path[i])});
        screen->frames.push_back({Finger(SDL_FINGERUP, id, path.back())});
        while (!screen->frames.empty()) {
            Step();
            if (each) each();
        }
    }
    void tap(Vec2 at) { drag(7, {at}); }
    SceneObject* find(const std::string& path) const { return scene().Find(path, true); }
    // The middle of a control in window pixels (top-left origin), where a thumb lands on it.
    Vec2 middleOf(const std::string& path) const {
        Vec3 c[4];
        RectTransform::Of(*find(path))->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, 720.0f - (c[0].y + c[2].y) * 0.5f};
    }
    VehicleController* car() const { return gm->playerVehicles[0]->GetComponent<VehicleController>(); }
    float cameraYaw() const {
        const Vec3 f = gm->playerCamera->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
};

// The stick's centre: its base is 236 px, 36 px from the left and 24 from the bottom.
const Vec2 kStick{36 + 118, 720 - (24 + 118)};

TEST_F(Touch, TheStickSteersTheTractorBothWaysAndLetsGoWithTheFinger) {
    open(SettingPanel::Stick);
    ASSERT_TRUE(find("HUD/DrivingControls/Joystick")->activeInHierarchy());
    ASSERT_FALSE(find("HUD/DrivingControls/SteerLeft")->activeInHierarchy());
    float most = 0.0f, least = 0.0f;
    auto watch = [&] {
        most = std::max(most, car()->controls.steer);
        least = std::min(least, car()->controls.steer);
    };
    // Thumb to the right, held for a while, then across to the left.
    std::vector<Vec2> path;
    for (int i = 0; i < 20; ++i) path.push_back(kStick + Vec2(90, 0));
    for (int i = 0; i < 20; ++i) path.push_back(kStick + Vec2(-90, 0));
    drag(3, path, watch);
    EXPECT_GT(most, 0.5f) << "right of the centre steers right";
    EXPECT_LT(least, -0.5f) << "left of the centre steers left";
    Step(30);
    EXPECT_EQ(Input::stick(), Vec2(0.0f)) << "let go, the stick is centred";
    EXPECT_NEAR(car()->controls.steer, 0.0f, 0.05f);

    // With the arrows chosen the stick is gone and the same corner holds the arrows.
    SceneManager::Shutdown();
    open(SettingPanel::Arrows);
    EXPECT_FALSE(find("HUD/DrivingControls/Joystick")->activeInHierarchy());
    EXPECT_TRUE(find("HUD/DrivingControls/SteerLeft")->activeInHierarchy());
}

TEST_F(Touch, TheLookPadOnTheRightHalfTurnsTheOrbitCamera) {
    open(SettingPanel::Arrows);
    auto* cc = gm->playerCamera->GetComponent<CameraController>();
    cc->ChangeCamera();
    ASSERT_EQ(cc->mode, CameraController::Mode::MouseOrbit);
    // The orbit eases toward where it is told to look: wait until it is still.
    auto settle = [&] {
        for (int i = 0; i < 600; ++i) {
            const float y = cameraYaw();
            Step();
            if (std::fabs(cameraYaw() - y) < 1e-3f) return;
        }
    };
    settle();
    auto turnBy = [&](Vec2 from) {
        const float before = cameraYaw();
        std::vector<Vec2> path;
        for (int i = 0; i <= 20; ++i) path.push_back(from + Vec2(i * 12.0f, 0));
        drag(5, path);
        settle();
        return std::fabs(std::fmod(cameraYaw() - before + 540.0f, 360.0f) - 180.0f);
    };
    EXPECT_GT(turnBy({880, 260}), 10.0f) << "a drag on the right half turns the view";
    EXPECT_LT(turnBy({260, 260}), 0.5f) << "the left half is not the look pad";
}

TEST_F(Touch, TheMachineButtonSwitchesTheWorkingPartAndShowsTheMountedImplement) {
    open(SettingPanel::Arrows);
    auto* fm = gm->playerVehicles[0]->GetComponent<Farm_Machinery>();
    Image* icon = find("HUD/DrivingControls/Work/Icon")->GetComponent<Image>();
    const auto& icons = content::MachineIcons();
    auto iconOf = [&](MachineType m) {
        for (const auto& i : icons)
            if (i._name == MachineName(m)) return i._sprite;
        return SpritePtr();
    };
    EXPECT_EQ(icon->sprite, iconOf(MachineType::Tractor)) << "the bare tractor";

    fm->SwitchMachines(MachineType::Plaining_Machine);
    Step();
    VHUD_Managera::instance()->controlMessage();  // the banner the hitch brings up
    Step();
    EXPECT_EQ(icon->sprite, iconOf(MachineType::Plaining_Machine));
    EXPECT_NE(icon->sprite, iconOf(MachineType::Tractor));
    ASSERT_TRUE(fm->isReady) << "a hitched implement starts working";

    const Vec2 work = middleOf("HUD/DrivingControls/Work");
    tap(work);
    EXPECT_FALSE(fm->isReady) << "a tap switches the working part off";
    EXPECT_FALSE(fm->PlainingMachine.InteractingObject->activeSelf());
    tap(work);
    EXPECT_TRUE(fm->isReady) << "and on again";
    EXPECT_EQ(icon->sprite, iconOf(MachineType::Plaining_Machine)) << "the icon stays on the implement";

    fm->Dismount_Machine();
    Step();
    EXPECT_EQ(icon->sprite, iconOf(MachineType::Tractor)) << "dropped, the gear again";
}

// However the pause panel closes (its Resume, Back toggling it), the controls come back, with
// the steering the settings name by then.
TEST_F(Touch, APauseLetsGoOfTheControlsAndClosingItBringsThemBack) {
    open(SettingPanel::Stick);
    SceneObject* stick = find("HUD/DrivingControls/Joystick");
    SceneObject* work = find("HUD/DrivingControls/Work");
    // A thumb on the stick when the pause comes lets go.
    screen->frames.push_back({Finger(SDL_FINGERDOWN, 4, kStick + Vec2(90, 0))});
    Step(3);
    ASSERT_GT(Input::stick().x, 0.5f);
    ASSERT_TRUE(Input::Click("HUD/HudButtons/Pause"));
    Step();
    EXPECT_FALSE(stick->activeSelf());
    EXPECT_FALSE(work->activeSelf());
    EXPECT_TRUE(find("HUD/TouchPad")->activeSelf()) << "the touch pad stays";
    EXPECT_EQ(Input::stick(), Vec2(0.0f));
    ASSERT_TRUE(Input::Click("PanelsCanvas/PausePanel/Card/Resume"));
    Step();
    EXPECT_TRUE(stick->activeSelf());
    EXPECT_TRUE(work->activeSelf());

    LeveLManager* lm = LeveLManager::instance();
    lm->OnPauseClick();
    Step();
    EXPECT_FALSE(stick->activeSelf());
    PlayerPrefs::SetInt(SettingPanel::steeringKey, SettingPanel::Arrows);
    lm->OnPauseClick();  // what Back does
    Step();
    EXPECT_FALSE(stick->activeSelf()) << "the arrows were chosen meanwhile";
    EXPECT_TRUE(find("HUD/DrivingControls/SteerLeft")->activeSelf());
    EXPECT_TRUE(work->activeSelf());
}

}  // namespace
}  // namespace hm

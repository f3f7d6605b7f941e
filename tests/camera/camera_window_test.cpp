// In a real window, the mouse as SDL reports it: a drag (motion with a button held) turns the
// chase view round the vehicle and the wheel zooms it; motion with no button held does nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "camera/CameraController.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/UiModule.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

class CameraInWindow : public test::SceneTest {
protected:
    SceneObject* vehicle = nullptr;
    CameraController* cam = nullptr;
    std::shared_ptr<GlRenderer> window;

    void SetUp() override {
        SceneTest::SetUp();
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Input first, as the game installs it: the window hands it the events of the frame.
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        o.width = 320;  // small: the frames only carry the events
        o.height = 180;
        std::string why;
        window = GlRenderer::Create(o, &why);
        if (!window) GTEST_SKIP() << "no display and no offscreen video driver gives a GL 3.3 context: " << why;
        Engine::instance().AddModule(window);
        Engine::instance().AddModule(std::make_shared<UiModule>());
        Load([&](Scene& s) {
            vehicle = s.CreateObject("Tractor");
            SceneObject* rig = s.CreateObject("Main Camera");
            rig->AddComponent<Camera>();
            auto* follow = rig->AddComponent<VehicleFollowCamera>();
            cam = rig->AddComponent<CameraController>();
            follow->Follow(vehicle);
        });
        Step(30);
    }
    void TearDown() override {
        SceneTest::TearDown();
        window.reset();
    }
    static void push(const SDL_Event& e) {
        SDL_Event copy = e;
        SDL_PushEvent(&copy);
    }
    static void button(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void motion(int x, int y, int dx, int dy, bool held) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        push(e);
    }
    static void wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.preciseY = static_cast<float>(notches);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        push(e);
    }
    // Degrees the view has turned to the right, from straight behind the vehicle.
    float bearing() const {
        const Vec3 d = cam->transform().position() - vehicle->transform().position();
        return std::atan2(-d.x, -d.z) * 57.29578f;
    }
    float reach() const { return glm::distance(cam->transform().position(), vehicle->transform().position()); }
};

TEST_F(CameraInWindow, AMouseDragTurnsTheChaseViewAndTheWheelZoomsIt) {
    ASSERT_EQ(cam->mode, CameraController::Mode::SmoothFollow);
    ASSERT_NEAR(bearing(), 0.0f, 1.0f);
    for (int i = 0; i < 10; ++i) {  // moved over the window with no button: nothing turns
        motion(100 + 10 * i, 90, 10, 0, false);
        Step();
    }
    EXPECT_NEAR(bearing(), 0.0f, 1.0f);

    button(true, 200, 90);
    Step();
    for (int i = 0; i < 12; ++i) {  // 120 pixels to the left: 60 degrees
        motion(200 - 10 * (i + 1), 90, -10, 0, true);
        Step();
    }
    EXPECT_NEAR(std::fabs(bearing()), 60.0f, 3.0f) << "the view went round the vehicle";
    Step(30);
    EXPECT_NEAR(std::fabs(bearing()), 60.0f, 3.0f) << "held still with the button down, it stays";
    button(false, 80, 90);
    Step(300);
    EXPECT_NEAR(bearing(), 0.0f, 3.0f) << "let go, it eases back behind";

    const float far = reach();
    wheel(3);  // toward the screen: closer
    Step(240);
    EXPECT_NEAR(reach() / far, 0.7f, 0.03f);
    wheel(-8);
    Step(240);
    EXPECT_NEAR(reach() / far, 1.5f, 0.04f);
}

// In the orbit camera (C, as a player picks it) the wheel zooms both ways: toward the screen
// closer, away from it farther, and back again.
TEST_F(CameraInWindow, InTheOrbitTheWheelZoomsInAndBackOut) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = SDL_SCANCODE_C;
        e.key.keysym.sym = SDLK_c;
        push(e);
        Step();
    }
    ASSERT_EQ(cam->mode, CameraController::Mode::MouseOrbit);
    Step(240);
    const float start = reach();
    struct Turn {
        int notches;
        float share;  // of the distance at the start
        const char* what;
    } turns[] = {{3, 0.7f, "toward the screen: closer"},
                 {-3, 1.0f, "back away: out again"},
                 {-5, 1.5f, "on away: farther"},
                 {5, 1.0f, "and back in"}};
    for (const Turn& t : turns) {
        wheel(t.notches);
        Step(240);
        EXPECT_NEAR(reach() / start, t.share, 0.04f) << t.what << " (" << t.notches << " notches)";
    }
}

}  // namespace
}  // namespace hm

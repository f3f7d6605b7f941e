// Levels played to their end by a thumb on the screen alone: a player who reads the HUD's
// pointer and taps the on-screen controls (START, the banners' OK, the arrows, the pedals,
// WORK and DROP) where they are drawn. No key, no pad, no built-in driver. The fingers go
// through the input script's own pointer actions and are recorded as an input script, which
// the game played from its command line ends the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "autopilot/Autopilot.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "guidance/Guide.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/input/InputScript.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "support/GameFixture.h"
#include "support/Process.h"

namespace hm {
namespace {

namespace fs = std::filesystem;

// A thumb: reads the screen and the pointer's target, puts fingers on the on-screen controls.
class Thumb : public EngineModule {
public:
    const char* name() const override { return "thumb"; }
    void BeginFrame() override {
        Scene* s = SceneManager::GetActiveScene();
        GameManager* gm = GameManager::instance();
        if (!s || !gm) return;
        ++frame_;
        if (std::string(LeveLManager::Outcome()) != "running") return lift();
        // A panel or a banner in the way: tap its button, once it has slid in.
        if (tapIfShown(*s, "PanelsCanvas/MissionPanel/Card/Ok")) return;
        for (int i = 0; i < 4; ++i)
            if (tapIfShown(*s, "HUD/Banners/Banner" + std::to_string(i) + "/Ok")) return lift();
        drive(*s, *gm);
    }

    int taps = 0;

private:
    enum Finger { kSteer = 2, kPedal = 3, kTap = 4 };

    static void pointer(int id, int phase, Vec2 at) {
        ScriptAction a;
        a.kind = ScriptAction::Kind::Pointer;
        a.id = id;
        a.phase = phase;
        a.position = at;
        ApplyAction(a, Time::frameCount());
    }
    // The middle of a control in window pixels (top-left origin), as drawn; false when not shown.
    static bool middle(Scene& s, const std::string& path, Vec2& out) {
        SceneObject* o = s.Find(path, true);
        if (!o || !o->activeInHierarchy()) return false;
        Vec3 c[4];
        RectTransform::Of(*o)->GetWorldCorners(c);
        out = {(c[0].x + c[2].x) * 0.5f, static_cast<float>(Screen::height()) - (c[0].y + c[2].y) * 0.5f};
        return out.x > 0 && out.x < Screen::width() && out.y > 0 && out.y < Screen::height();
    }
    bool tapIfShown(Scene& s, const std::string& path) {
        Vec2 at;
        if (!middle(s, path, at)) return false;
        // A thumb waits for what slides in to come to rest.
        if (glm::length(at - lastSeen_[path]) > 1.0f) {
            lastSeen_[path] = at;
            return true;
        }
        if (frame_ < nextTap_) return true;
        pointer(kTap, 0, at);
        pointer(kTap, 2, at);
        ++taps;
        nextTap_ = frame_ + 20;
        return true;
    }
    void hold(int id, const std::string& path, std::string& holding) {
        Scene* s = SceneManager::GetActiveScene();
        if (holding == path) return;
        if (!holding.empty()) pointer(id, 2, held_[id]);
        holding = path;
        Vec2 at;
        if (path.empty() || !middle(*s, path, at)) {
            holding.clear();
            return;
        }
        held_[id] = at;
        pointer(id, 0, at);
    }
    void lift() {
        hold(kSteer, "", steering_);
        hold(kPedal, "", pedal_);
    }

    void drive(Scene& s, GameManager& gm) {
        Guide* guide = Guide::instance();
        const int v = GameManager::vehicle;
        if (!guide || v < 0 || v >= static_cast<int>(gm.playerVehicles.size()) || !gm.playerVehicles[v]) return lift();
        SceneObject* car = gm.playerVehicles[v].get();
        auto* vc = car->GetComponent<VehicleController>();
        auto* fm = car->GetComponent<Farm_Machinery>();
        Transform* aim = guide->aim();
        if (!vc || !aim) return lift();
        // The machine's buttons: WORK when there is a field to work and the part is off, DROP
        // when the pointer sends to a pick-up point and something else is hitched.
        if (frame_ >= nextTap_ && fm) {
            Vec2 at;
            const bool work = guide->kind() == Guide::Kind::Field && !fm->isReady && fm->_machineType != MachineType::Trolly;
            const bool drop = guide->kind() == Guide::Kind::Pickup && fm->isMounted;
            if ((work && middle(s, "HUD/DrivingControls/Work", at)) || (drop && middle(s, "HUD/DrivingControls/Mount", at))) {
                pointer(kTap, 0, at);
                pointer(kTap, 2, at);
                ++taps;
                nextTap_ = frame_ + 60;
            }
        }
        const Vec3 p = car->transform().position(), f = car->transform().forward();
        const Vec3 d = aim->position() - p;
        const float dist = std::sqrt(d.x * d.x + d.z * d.z);
        float err = std::atan2(d.x, d.z) - std::atan2(f.x, f.z);
        while (err > glm::pi<float>()) err -= glm::two_pi<float>();
        while (err < -glm::pi<float>()) err += glm::two_pi<float>();
        err = glm::degrees(err);
        const float speed = vc->speed();

        // Out of a spot the thumb cannot drive out of: back up, wheel the other way.
        if (reverseUntil_ > frame_) {
            hold(kSteer, err > 0 ? "HUD/DrivingControls/SteerLeft" : "HUD/DrivingControls/SteerRight", steering_);
            hold(kPedal, "HUD/DrivingControls/Pedals/Brake", pedal_);
            return;
        }
        if (pedal_ == "HUD/DrivingControls/Pedals/Gas" && std::fabs(speed) < 0.4f) {
            if (++stuckFrames_ > 90) {
                reverseUntil_ = frame_ + 70;
                stuckFrames_ = 0;
            }
        } else {
            stuckFrames_ = 0;
        }
        // A target too close to turn onto: drive on straight a little to make room.
        if (straightUntil_ > frame_) {
            hold(kSteer, "", steering_);
        } else if (dist < 9.0f && std::fabs(err) > 70.0f) {
            straightUntil_ = frame_ + 50;
        } else {
            const float dead = dist > 20.0f ? 4.0f : 7.0f;
            hold(kSteer, err > dead ? "HUD/DrivingControls/SteerRight" : err < -dead ? "HUD/DrivingControls/SteerLeft" : "",
                 steering_);
        }
        const float want = std::fabs(err) < 20.0f ? 7.0f : 3.5f;
        if (speed < want)
            hold(kPedal, "HUD/DrivingControls/Pedals/Gas", pedal_);
        else if (speed > want + 2.0f)
            hold(kPedal, "HUD/DrivingControls/Pedals/Brake", pedal_);
        else
            hold(kPedal, "", pedal_);
    }

    long frame_ = 0, nextTap_ = 0, reverseUntil_ = 0, straightUntil_ = 0;
    int stuckFrames_ = 0;
    std::string steering_, pedal_;
    std::map<int, Vec2> held_;
    std::map<std::string, Vec2> lastSeen_;
};

class TouchPlay : public test::GameSceneTest, public testing::WithParamInterface<int> {};

// What an earlier test left in this process (physics and scene statics) nudges the wheels a
// little: each level is played in a process of its own, as the game plays it, so that the
// recording replays exactly.
TEST_P(TouchPlay, ALevelPlaysToItsEndByTouchAlone) {
    const int level = GetParam();
    if (!std::getenv("HM_TOUCH_PLAY_ALONE")) {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        auto r = test::RunProcess(self, {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
                                  {"HM_TOUCH_PLAY_ALONE=1"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("hm-touchplay-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "touches.jsonl";
    std::string err;
    ASSERT_TRUE(InputRecording::Start(script, &err)) << err;
    // As a window would: input, then the thumb's fingers, then the interface's hit tests.
    Engine::instance().RemoveModules();
    EventSystem::Reset();  // no finger of an earlier run still down
    Engine::instance().AddModule(std::make_shared<InputModule>(false));
    auto thumb = std::make_shared<Thumb>();
    Engine::instance().AddModule(thumb);
    Engine::instance().AddModule(std::make_shared<NullRenderer>());
    Engine::instance().AddModule(std::make_shared<UiModule>());
    LoadGame(level);
    Step();  // the level manager starts: the last level's outcome goes
    int frames = 1;
    while (std::string(LeveLManager::Outcome()) == "running" && frames < 60 * 60 * 12) {
        Step();
        ++frames;
    }
    InputRecording::Stop();
    EXPECT_EQ(std::string(LeveLManager::Outcome()), "completed") << "level " << level << " after " << frames << " frames";
    for (Autopilot* a : scene().FindObjectsOfType<Autopilot>()) EXPECT_FALSE(a->driving) << "the built-in driver stayed off";
    EXPECT_GT(thumb->taps, 2);

    // Only fingers in the recording.
    std::ifstream in(script);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        ASSERT_NE(line.find("\"pointer\""), std::string::npos) << "not a touch: " << line;
    EXPECT_GT(lines, 20);

    // The same touches from the command line end the level the same way.
    auto r = test::RunProcess(test::GameBinary(), {"--headless", "--data-dir", (dir / "data").string(), "--level",
                                                   std::to_string(level), "--input-script", script.string(),
                                                   "--until-level-end", "--max-frames", std::to_string(frames + 600),
                                                   "--report", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"outcome\":\"completed\""), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// Level 1 (the clearing blade) and the corn harvest with the harvester and the trolley.
INSTANTIATE_TEST_SUITE_P(Levels, TouchPlay, testing::Values(0, 6));

}  // namespace
}  // namespace hm

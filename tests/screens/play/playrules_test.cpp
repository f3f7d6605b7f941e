// The play scene as a whole keeps the rules its parts are built to: the typed banner in view
// while it types, HUD animators on game time, the guide arrows, logged stops on missing
// references, one machine switch for key and button, the chase camera's settings.
#include <gtest/gtest.h>

#include <type_traits>

#include "camera/CameraController.h"
#include "controls/KeyShortcuts.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "guidance/DirectionalArrow.h"
#include "guidance/PathSystem.h"
#include "guidance/Targets.h"
#include "hud/VHUD_Managera.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

namespace hm {
namespace {

// The null output, counting the voices started per clip.
class VoiceCount : public NullAudioBackend {
public:
    // Borrowed from the fixture's voices map, so the map has to outlive the installed backend.
    std::map<std::string, int>* started;
    explicit VoiceCount(std::map<std::string, int>* s) : started(s) {}
    // Counts the request first, then lets the null backend make the voice, so playback behaves as
    // it does without the counter. The null check keeps a call without a clip from being
    // dereferenced.
    Voice CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) override {
        ++(*started)[clip ? clip->name() : std::string()];
        return NullAudioBackend::CreateVoice(clip, mix);
    }
};

// Shared fixture. gm and hud are borrowed from the loaded scene and stay null until open() has
// run, so a test calls open() first and then start() if it needs the game running.
class PlayRules : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    VHUD_Managera* hud = nullptr;
    std::map<std::string, int> voices;

    // The counting backend goes in before any test loads a scene, so sounds made while a level
    // opens are counted too. The listener's pause flag is static, so it is cleared here rather
    // than inherited from an earlier test.
    void SetUp() override {
        GameSceneTest::SetUp();
        AudioEngine::Reset();
        AudioEngine::Install(std::make_unique<VoiceCount>(&voices));
        AudioListener::setPause(false);
    }
    // The scene goes down first, while an audio backend is still installed. The engine is reset
    // after it, before the fixture's members are destroyed, because the backend points into
    // voices.
    void TearDown() override {
        GameSceneTest::TearDown();
        AudioEngine::Reset();
    }
    // Leaves the game behind the mission panel with the time scale at 0; nothing that runs on game
    // time moves until start().
    void open(int level) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        hud = VHUD_Managera::instance();
        Step();
    }
    void start() {
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
    }
    SceneObject* vehicle(size_t i) const { return gm->playerVehicles[i].get(); }
    static float slotX(const Message& m) { return m.mainObject->GetComponent<RectTransform>()->anchoredPosition().x; }
};

TEST_F(PlayRules, TheObjectiveBannerIsInViewWhileItTypesLetterByLetter) {
    open(0);
    start();
    // Eight letters in eleven bytes.
    const std::string obj = "Pflüge ✓", tut = "Then the field";
    // Six one-byte characters, a two-byte ü and a three-byte check mark: a typewriter that counted
    // bytes would take eleven steps here instead of eight.
    const int letters = 8;
    // Drops whatever sounded while the level opened, so the count at the end belongs to this
    // banner alone.
    voices.clear();
    gm->ShowUI_Banners(&obj, &tut, nullptr);
    SceneObject* banner = gm->ObjBanner.banner.get();
    std::vector<std::string> seen;
    int hudShown = 0, outOfSight = 0;
    // 8 * 9 + 5 = 77 frames of 0.01 s, which allows 0.09 s a letter and a little over. Each pass
    // samples before it steps, so the first sample is the state ShowUI_Banners itself left.
    for (int f = 0; f < letters * 9 + 5; ++f) {
        hudShown += gm->playerUI[GameManager::kHudCanvas]->activeSelf() ? 1 : 0;
        outOfSight += banner->activeInHierarchy() ? 0 : 1;
        const std::string& t = gm->ObjBanner.msg->text;
        // Keeps a text only when it differs from the last one, so seen holds the typing steps and
        // not the frames.
        if (seen.empty() || seen.back() != t) seen.push_back(t);
        Step(1, 0.01f);
    }
    EXPECT_EQ(hudShown, 0) << "frames with the HUD shown while the banner types";
    EXPECT_EQ(outOfSight, 0) << "frames with the typed banner out of sight";
    // Exactly eight texts means the first sample already shows one letter: a blank start would
    // make nine, and two letters typed within one frame would make seven.
    EXPECT_EQ(seen.size(), static_cast<size_t>(letters));
    for (const std::string& t : seen) {
        // Each text must be a prefix of the full objective.
        ASSERT_EQ(obj.compare(0, t.size(), t), 0) << t;
        // Every step ends on a whole letter: the next byte starts one.
        if (t.size() < obj.size()) EXPECT_NE(static_cast<unsigned char>(obj[t.size()]) & 0xC0, 0x80) << t;
    }
    EXPECT_EQ(seen.back(), obj);
    EXPECT_EQ(voices["Typing"], letters) << "one tick per letter";
}

TEST_F(PlayRules, HudSlidesWaitForTheGameAndTakeAThirdOfASecondWhileTheFaderRunsOnRealTime) {
    open(0);
    ASSERT_EQ(Time::timeScale(), 0.0f) << "behind the mission panel";
    hud->SetMessage("behind the panel", 2);
    hud->ShowCount(0, 1, 5, 1);
    hud->StartCinematics();
    gm->FadeIn();
    Message& banner = hud->banners[2];
    Message& counter = hud->counter[1];
    auto* group = banner.mainObject->GetComponent<CanvasGroup>();
    Transform* topBar = hud->cinematicsBorder->transform().Find("Top");
    auto* fade = gm->FadeImg->GetComponent<Animator>();
    // A second of frames, about three times the length of a slide: a HUD animator on real time
    // would have finished by now, so the parked positions below prove it waits.
    Step(60);
    EXPECT_NEAR(slotX(banner), -940.0f, 0.5f) << "a banner waits out the frozen game, off the screen";
    EXPECT_NEAR(group->alpha, 0.0f, 1e-3f);
    EXPECT_NEAR(slotX(counter), 240.0f, 0.5f);
    EXPECT_NEAR(topBar->gameObject().GetComponent<RectTransform>()->sizeDelta().y, 0.0f, 0.5f);
    EXPECT_TRUE(fade->GetCurrentAnimatorStateInfo(0).IsName("FadeIn")) << "the fader moves on real time";

    start();  // the game runs: a frame of 1/60 has passed
    Step(15);  // 0.27 s
    EXPECT_GT(std::fabs(slotX(banner) - 16.0f), 5.0f) << "still sliding";
    Step(2);  // 0.3 s
    EXPECT_NEAR(slotX(banner), 16.0f, 0.5f);
    EXPECT_NEAR(slotX(counter), -18.0f, 0.5f);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-3f);
    EXPECT_GT(topBar->gameObject().GetComponent<RectTransform>()->sizeDelta().y, 10.0f);

    // The panels keep real time: the pause panel slides in while the game stands still.
    ASSERT_TRUE(Input::Click("HUD/HudButtons/Pause"));
    ASSERT_EQ(Time::timeScale(), 0.0f);
    Transform& card = scene().Find("PanelsCanvas/PausePanel/Card", true)->transform();
    // Read before the steps below. The check that it lies more than 100 units out shows the card
    // had a way to travel; without it, a card that never moved from 0 would pass.
    const float parked = card.localPosition().x;
    Step(40);
    EXPECT_GT(std::fabs(parked), 100.0f);
    EXPECT_NEAR(card.localPosition().x, 0.0f, 1.0f);
}

TEST_F(PlayRules, EveryVehicleCarriesAGreenTargetArrow) {
    open(0);
    ASSERT_EQ(gm->directionalArrow.size(), gm->playerVehicles.size());
    for (size_t i = 0; i < gm->directionalArrow.size(); ++i) {
        GuideArrow* a = gm->directionalArrow[i].get();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->transform().parent(), &vehicle(i)->transform()) << "vehicle " << i;
        const Color c = a->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->color();
        EXPECT_TRUE(c.g > 0.8f && c.r < 0.5f && c.b < 0.5f) << "vehicle " << i << " " << c.r << " " << c.g << " " << c.b;
        // The arrow stays off until a target is given.
        EXPECT_FALSE(a->gameObject().activeSelf());
    }
    // The first tool only serves as something to point at. Giving a target switches on the arrow
    // of every vehicle.
    SceneObject* spot = gm->playerTools[0].get();
    gm->UpdateDirectionalArrow(&spot->transform());
    for (auto& a : gm->directionalArrow) EXPECT_TRUE(a->gameObject().activeSelf());
}

TEST_F(PlayRules, TheRouteArrowIsOnlyTurnedAndAHiddenOneStaysHidden) {
    open(8);  // the road to town: a route from the start
    start();
    auto* ps = vehicle(0)->GetComponent<PathSystem>();
    SceneObject* arrow = ps->Arrow.get();
    ASSERT_TRUE(arrow && arrow->activeSelf());
    ASSERT_TRUE(PathSystem::Looknow);
    // currpoint and Looknow are static, shared by all PathSystems, while waypoints belong to the
    // vehicle's own component.
    const Vec3 gate = ps->waypoints[static_cast<size_t>(PathSystem::currpoint)]->position();
    Step();
    // A dot product above 0.99 means the arrow points within about 8 degrees of the gate.
    EXPECT_GT(glm::dot(arrow->transform().forward(), glm::normalize(gate - arrow->transform().position())), 0.99f);
    arrow->SetActive(false);
    Step(30);
    EXPECT_FALSE(arrow->activeSelf()) << "the route's tick brought a hidden arrow back";
    // The route is still being followed after the 30 frames, so the arrow did not stay hidden
    // merely because the route had ended.
    EXPECT_TRUE(PathSystem::Looknow);
}

TEST_F(PlayRules, OnTheWheatHarvestersOwnRouteItsArrowShowsAndTheTractorsGoes) {
    open(17);
    start();
    Step();
    auto* hp = vehicle(1)->GetComponent<PathSystem>();
    ASSERT_TRUE(hp && hp->Arrow);
    EXPECT_TRUE(hp->Arrow->activeInHierarchy());
    const Vec3 gate = hp->waypoints[static_cast<size_t>(PathSystem::currpoint)]->position();
    const Vec3 at = hp->Arrow->transform().position();
    EXPECT_GT(glm::dot(hp->Arrow->transform().forward(), glm::normalize(gate - at)), 0.99f);
    // activeSelf is the arrow's own switch, so this passes only if the arrow itself was turned
    // off, not if a parent hides it.
    EXPECT_FALSE(vehicle(0)->GetComponent<PathSystem>()->Arrow->activeSelf()) << "the tractor has no route here";
}

TEST_F(PlayRules, MissingReferencesStopWithALogLine) {
    open(0);
    start();
    auto* tractor = vehicle(0)->GetComponent<VehicleController>();
    auto* wheat = vehicle(1)->GetComponent<VehicleController>();
    {
        // A player camera without a follow camera: nobody takes the wheel.
        test::LogCapture log;
        // Keeps the real camera rig at hand so it can be put back after the failed switch.
        Ref<SceneObject> rig = gm->playerCamera;
        gm->playerCamera = scene().CreateObject("BareCamera");
        const bool before = tractor->canControl;
        gm->CycleVehicles(1);
        EXPECT_TRUE(log.contains("CycleVehicles")) << "no line said why";
        EXPECT_EQ(tractor->canControl, before);
        EXPECT_FALSE(wheat->canControl);
        gm->playerCamera = rig;
        // With the rig back, selects the tractor again, so the next block starts from a working
        // vehicle.
        gm->CycleVehicles(0);
    }
    {
        // A banner acknowledged with no driving controls: the controls stay held.
        hud->SetMessage("hold", 1);
        // A banner on screen takes the controls away; this is the state the failed acknowledgement
        // must leave alone.
        ASSERT_FALSE(tractor->canControl);
        Ref<SceneObject> controls = hud->drivingControls;
        hud->drivingControls = nullptr;
        test::LogCapture log;
        hud->controlMessage();
        EXPECT_TRUE(log.contains("drivingControls"));
        EXPECT_FALSE(tractor->canControl);
        EXPECT_TRUE(hud->banners[1].mainObject->activeSelf());
        hud->drivingControls = controls;
    }
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // Slot numbers outside the banner and counter arrays, on both sides: 9, -1 and 4 for banners,
    // 2, -1 and 7 for counters.
    const std::vector<Case> bad = {
        {"SetMessage", [&] { hud->SetMessage("x", 9); }},
        {"SetMessage", [&] { hud->SetMessage("x", -1); }},
        {"ClearMessage", [&] { hud->ClearMessage(4); }},
        {"ShowCount", [&] { hud->ShowCount(0, 1, 2, 2); }},
        {"ShowCount", [&] { hud->ShowCount(0, 1, 2, -1, false); }},
        {"ClearCount", [&] { hud->ClearCount(7); }},
    };
    for (const Case& c : bad) {
        const int shown = hud->messageCount;
        // A fresh capture for each case, so the line logged by the first SetMessage case cannot
        // satisfy the second.
        test::LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(std::string("VHUD_Managera.") + c.name)) << c.name;
        // A refused call must not count as a message shown.
        EXPECT_EQ(hud->messageCount, shown) << c.name;
    }
}

TEST_F(PlayRules, TheFKeyAndTheWorkButtonSwitchTheMachineAlike) {
    open(0);
    start();
    hud->controlMessage();
    auto* fm = vehicle(0)->GetComponent<Farm_Machinery>();
    fm->SwitchMachines(MachineType::Plaining_Machine);
    Step();
    hud->controlMessage();  // the level's next banner
    Step();
    ASSERT_TRUE(fm->isReady);
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    const std::vector<Way> ways = {
        {"F", [&] { Play({R"("key": "F", "action": "down")", R"("key": "F", "action": "up")"}); }},
        {"WORK", [&] {
             ASSERT_TRUE(Input::Click("HUD/DrivingControls/Work"));
             Step();
         }},
    };
    // Each way is pressed once frozen and once running. The machine starts on, so F must leave it
    // on and then turn it off; WORK then finds it off, must leave it off and then turn it on.
    // Together they cover both directions.
    for (const Way& w : ways) {
        const bool before = fm->isReady;
        Time::setTimeScale(0.0f);
        w.press();
        EXPECT_EQ(fm->isReady, before) << w.name << " switched a frozen game's machine";
        Time::setTimeScale(1.0f);
        w.press();
        EXPECT_EQ(fm->isReady, !before) << w.name << " did not switch the running game's machine";
    }
}

TEST_F(PlayRules, TheChaseCameraKeepsItsOwnDistancesAndLooksOutOfEachCabMarker) {
    open(0);
    auto* cc = gm->playerCamera->GetComponent<CameraController>();
    // Freshly built settings, compared with the scene's camera: 10 and 5 must hold for both, so
    // neither the defaults nor the scene can drift alone.
    const CameraSmoothFollowSettings defaults;
    EXPECT_EQ(cc->smoothFollowSettings.distance, 10.0f);
    EXPECT_EQ(cc->smoothFollowSettings.height, 5.0f);
    EXPECT_EQ(cc->smoothFollowSettings.distance, defaults.distance);
    EXPECT_EQ(cc->smoothFollowSettings.height, defaults.height);
    for (size_t i = 0; i < gm->playerVehicles.size(); ++i) {
        // Switching vehicles is what hands the camera its new cab marker, so the marker is checked
        // after each switch.
        gm->CycleVehicles(static_cast<int>(i));
        Transform* marker = nullptr;
        // Looks at direct children only; a marker nested deeper would not be found.
        for (int c = 0; c < vehicle(i)->transform().childCount(); ++c)
            if (vehicle(i)->transform().GetChild(c)->gameObject().name == "CameraFixed")
                marker = vehicle(i)->transform().GetChild(c);
        ASSERT_TRUE(marker) << "vehicle " << i << " has no child CameraFixed";
        EXPECT_EQ(cc->targetFixedPosition.get(), marker) << "vehicle " << i;
    }
    // Checked when the test is compiled: changing the type of checkLevels breaks the build, not
    // the run.
    static_assert(std::is_same_v<decltype(TargetPod::checkLevels), Ref<GameManager>>);
}

}  // namespace
}  // namespace hm

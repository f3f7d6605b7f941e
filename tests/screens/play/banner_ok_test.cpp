// A banner types itself out letter by letter. Its OK (clicked, Enter, a controller's A) while
// it types shows the rest at once and leaves it up; the OK after that closes it. Two presses in
// one frame close nothing the player has not seen whole. Each press the banner takes is one
// button click, and the rest of a text shown at once types no more ticks. The autopilot reads
// banners the same way.
#include <gtest/gtest.h>

#include <unordered_map>

#include "autopilot/Autopilot.h"
#include "core/Prompts.h"
#include "core/LeveLManager.h"
#include "hud/TypedText.h"
#include "hud/VHUD_Managera.h"
#include "loaders/AutopilotTuning.h"
#include "platform/audio/AudioEngine.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "support/VoiceLog.h"

namespace hm {
namespace {

class BannerOk : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    VHUD_Managera* hud = nullptr;
    std::vector<test::VoiceLog::Entry> voices;
    std::unordered_map<AudioBackend::Voice, size_t> voiceIndex;

    void SetUp() override {
        GameSceneTest::SetUp();
        AudioEngine::Reset();
        AudioEngine::Install(std::make_unique<test::VoiceLog>(&voices, &voiceIndex));
    }
    void TearDown() override {
        Autopilot::fromStart = false;
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        GameSceneTest::TearDown();
        AudioEngine::Reset();
    }
    // The level's mission card closed: its first banner comes up and types.
    void open(int level) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        hud = VHUD_Managera::instance();
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        ASSERT_TRUE(up(0));
    }
    bool up(int slot) const { return hud->banners[static_cast<size_t>(slot)].mainObject->activeSelf(); }
    Text* text(int slot) const { return hud->banners[static_cast<size_t>(slot)].msg.get(); }
    bool whole(int slot) const { return text(slot)->maxVisibleCharacters < 0; }
    bool held() const { return !gm->playerVehicles[0]->GetComponent<VehicleController>()->canControl; }
    int started(const std::string& clip, size_t from) const {
        int n = 0;
        for (size_t i = from; i < voices.size(); ++i) n += voices[i].clip == clip ? 1 : 0;
        return n;
    }
    // Plays `frames` of presses from the next frame on, one frame each: in each, 'c' clicks the
    // first banner's OK, 'e' presses Enter, 'a' a controller's A.
    static void Press(const std::vector<std::string>& frames) {
        std::string lines;
        auto f = Time::frameCount() + 1;
        for (const std::string& presses : frames) {
            for (char p : presses) {
                const std::string at = "{\"frame\": " + std::to_string(f) + ", ";
                if (p == 'c') lines += at + R"("click": "HUD/Banners/Banner0/Ok"})" "\n";
                if (p == 'e') lines += at + R"("key": "Return", "action": "down"})" "\n";
                if (p == 'a') lines += at + R"("pad_button": 0, "action": "down"})" "\n";
            }
            // Keys and buttons go up on the frame after, so the next press is a new one.
            lines += "{\"frame\": " + std::to_string(f + 1) + R"(, "key": "Return", "action": "up"})" "\n";
            lines += "{\"frame\": " + std::to_string(f + 1) + R"(, "pad_button": 0, "action": "up"})" "\n";
            f += 2;
        }
        std::string err;
        auto script = InputScript::Parse(lines, "test", &err);
        ASSERT_TRUE(script) << err;
        InputScript::Install(std::move(*script));
        Step(static_cast<int>(frames.size()) * 2);
        InputScript::Uninstall();
    }
};

TEST_F(BannerOk, EachPressShowsTheRestOrClosesAsItsTimingSays) {
    struct Case {
        const char* when;
        int after;                        // frames after the banner came up
        std::vector<std::string> frames;  // the presses, a frame with none between each
        bool up;                          // the banner is still up after them
        int clicks;
    };
    // Level 1's first banner types for over three seconds.
    constexpr int kTyping = 30, kTyped = 60 * 6;
    const Case cases[] = {
        {"one click while it types", kTyping, {"c"}, true, 1},
        {"Enter while it types", kTyping, {"e"}, true, 1},
        {"a controller's A while it types", kTyping, {"a"}, true, 1},
        {"a click, then another", kTyping, {"c", "c"}, false, 2},
        {"Enter, then Enter", kTyping, {"e", "e"}, false, 2},
        {"A, then a click", kTyping, {"a", "c"}, false, 2},
        {"a click and Enter in one frame while it types", kTyping, {"ce"}, true, 2},
        {"two clicks in one frame while it types", kTyping, {"cc"}, true, 2},
        {"two clicks in one frame, then one more", kTyping, {"cc", "c"}, false, 3},
        {"three presses while it types", kTyping, {"c", "e", "c"}, false, 2},
        {"one click once it has typed", kTyped, {"c"}, false, 1},
        {"Enter once it has typed", kTyped, {"e"}, false, 1},
        {"a click and Enter in one frame once it has typed", kTyped, {"ce"}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        open(0);
        Step(c.after);
        ASSERT_EQ(whole(0), c.after == kTyped) << "the banner still types, or has typed, as the case says";
        const size_t mark = voices.size();
        // The words of a prompt follow the device a press came from; what it says stays.
        const std::string said = text(0)->gameObject().GetComponent<PromptText>()->prompt;
        Press(c.frames);
        EXPECT_EQ(up(0), c.up);
        EXPECT_EQ(held(), c.up) << "the banner holds the tractor while it is up";
        EXPECT_EQ(hud->checkMessage, !c.up);
        EXPECT_EQ(started("Button", mark), c.clicks) << "one click for each press the banner takes";
        if (c.up) {
            EXPECT_TRUE(whole(0)) << "the rest shows at once";
            EXPECT_EQ(text(0)->gameObject().GetComponent<PromptText>()->prompt, said);
            const size_t shown = voices.size();
            Step(60);
            EXPECT_EQ(started("Typing", shown), 0) << "and types no more ticks";
            EXPECT_TRUE(up(0)) << "it waits for the next OK";
        }
        SceneManager::Shutdown();
    }
}

// A banner's text replaced while it is up types anew; an OK in the same frame shows the new
// text whole rather than closing it unread.
TEST_F(BannerOk, ANewTextInAShownBannerTypesAnewAndItsFirstOkShowsIt) {
    open(0);
    Step(60 * 6);
    ASSERT_TRUE(whole(0));
    hud->SetMessage("Drive to the corn field gate and follow the blue gates to the field", 0);
    ASSERT_TRUE(Input::Click("HUD/Banners/Banner0/Ok"));
    EXPECT_TRUE(up(0));
    EXPECT_TRUE(whole(0));
    Step();
    EXPECT_EQ(text(0)->maxVisibleCharacters, -1) << "it does not start typing again";
    ASSERT_TRUE(Input::Click("HUD/Banners/Banner0/Ok"));
    EXPECT_FALSE(up(0));
}

// Banners posted together are read together: the first OK on either shows both whole, the next
// takes both away.
TEST_F(BannerOk, OneOkShowsEveryBannerUpWholeAndTheNextClosesThemAll) {
    open(14);
    hud->controlMessage();
    Step();
    gm->playerVehicles[0]->SendMessage("SwitchMachines", MachineType::Watering_Machine);  // one text a field
    Step(3);
    ASSERT_TRUE(up(0) && up(1));
    ASSERT_FALSE(whole(0) || whole(1));
    ASSERT_TRUE(Input::Click("HUD/Banners/Banner1/Ok"));
    EXPECT_TRUE(up(0) && up(1));
    EXPECT_TRUE(whole(0) && whole(1));
    Step();
    ASSERT_TRUE(Input::Click("HUD/Banners/Banner1/Ok"));
    EXPECT_FALSE(up(0) || up(1));
    EXPECT_FALSE(held());
}

// The autopilot presses as a player does: a banner it closes has shown its whole text for the
// time the autopilot takes to read one.
TEST_F(BannerOk, TheAutopilotClosesABannerOnlyAfterReadingItWhole) {
    Autopilot::fromStart = true;
    open(0);
    const AutopilotTuning* tune = AutopilotTuning::Get();
    ASSERT_TRUE(tune);
    const int readFrames = static_cast<int>(tune->buttonWait * 60.0f) - 1;
    int closed = 0, wholeFor = -1;
    for (int frame = 0; frame < 60 * 40 && closed < 3; ++frame) {
        const bool wasUp = up(0);
        Step();
        if (wasUp && !up(0)) {
            EXPECT_GE(wholeFor, readFrames) << "banner " << closed + 1 << " closed after its whole text showed " << wholeFor
                                            << " frames";
            ++closed;
            wholeFor = -1;
        } else if (up(0)) {
            wholeFor = whole(0) ? wholeFor + 1 : -1;
        }
    }
    EXPECT_GE(closed, 2) << "the autopilot took banners away";
}

}  // namespace
}  // namespace hm

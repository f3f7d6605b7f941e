// The hints name the controls of the device the player used last: keys at the keyboard, the
// on-screen buttons' labels on a touch screen, the pad's buttons with a controller. On touch a
// hint names only what is on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "core/LeveLManager.h"
#include "core/Prompts.h"
#include "hud/VHUD_Managera.h"
#include "loaders/LevelData.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

// Each row starts from a fresh touch state, feeds one input and checks two things: which device
// counts as last, and whether the switch counter moved. Rows ending on Touch cover input that must
// not count, such as a key release or a stick at 0.2, while a stick at -0.8 does count.
TEST(LastDevice, EachKindOfInputSwitchesItAndScriptedButtonsLeaveIt) {
    struct Case {
        const char* what;
        std::function<void()> feed;
        InputDevice after;  // starting from the touch screen
    };
    // The two events differ only in their id: pointer 0 is taken as the mouse, 3 as a finger. The
    // rows' lambdas capture both by reference, so they must outlive the table.
    PointerEvent finger{3, PointerEvent::Phase::Down, {400, 300}, false};
    PointerEvent mouse{0, PointerEvent::Phase::Down, {400, 300}, false};
    const Case cases[] = {
        {"a key", [] { Input::FeedKey(KeyCode::W, true); }, InputDevice::KeysAndMouse},
        {"the mouse's button", [&] { Input::FeedPointer(mouse); }, InputDevice::KeysAndMouse},
        {"the wheel", [] { Input::FeedScroll(1); }, InputDevice::KeysAndMouse},
        {"a pad button", [] { Input::FeedPadButton(0, true); }, InputDevice::Controller},
        {"a stick pushed", [] { Input::FeedPadAxis(0, -0.8f); }, InputDevice::Controller},
        {"a stick resting off centre", [] { Input::FeedPadAxis(0, 0.2f); }, InputDevice::Touch},
        {"a finger", [&] { Input::FeedPointer(finger); }, InputDevice::Touch},
        {"the on-screen pedals", [] { Input::SetPedals(1, 0); }, InputDevice::Touch},
        {"a key let go", [] { Input::FeedKey(KeyCode::W, false); }, InputDevice::Touch},
        {"a scripted named button", [] { Input::FeedButton("Mount", true); }, InputDevice::Touch},
        {"a scripted axis", [] { Input::FeedAxis("Vertical", 1.0f, 3); }, InputDevice::Touch},
    };
    for (const Case& c : cases) {
        Input::Reset();
        // Set before the counter is read, so that this switch is not mistaken for one caused by
        // the fed input.
        Input::SetLastDevice(InputDevice::Touch);
        const unsigned before = Input::deviceSwitches();
        c.feed();
        EXPECT_EQ(Input::lastDevice(), c.after) << c.what;
        // The counter has to move exactly when the device changes. A finger on a touch screen is
        // input too, but it leaves Touch as it was and must not count.
        EXPECT_EQ(Input::deviceSwitches() != before, c.after != InputDevice::Touch) << c.what;
    }
    // Input is static state, so the last row's axis would otherwise stay fed into the next test.
    Input::Reset();
}

// A place with a verb takes the device's verb and keeps its capital: "{Press Mount}" becomes "Tap
// DROP" and "{press Work}" becomes "tap WORK". A bare "{Work}" gives the name alone, with the key
// in brackets at the keyboard. Unknown or unclosed braces come through unchanged.
TEST(PromptTable, FillsEveryPlaceAndLeavesOtherBracesAlone) {
    struct Case {
        const char* text;
        InputDevice device;
        const char* says;
    };
    const Case cases[] = {
        {"{Press Mount} first", InputDevice::KeysAndMouse, "Press Mount (E) first"},
        {"{Press Mount} first", InputDevice::Touch, "Tap DROP first"},
        {"{Press Mount} first", InputDevice::Controller, "Press Mount (X) first"},
        {"then {press Work} to start", InputDevice::Touch, "then tap WORK to start"},
        {"switch it on with {Work}", InputDevice::KeysAndMouse, "switch it on with WORK (F)"},
        {"{Press OK} to drive", InputDevice::Touch, "Tap OK to drive"},
        {"{Press OK} to drive", InputDevice::KeysAndMouse, "Press OK (Enter) to drive"},
        {"a {brace} that is no control, and one left open {Mount", InputDevice::Touch,
         "a {brace} that is no control, and one left open {Mount"},
    };
    for (const Case& c : cases) EXPECT_EQ(prompts::Expand(c.text, c.device), c.says) << c.text;
    // The result is empty when every place is known; otherwise it is the offending place, braces
    // included, ready for an error message.
    EXPECT_EQ(prompts::UnknownPlace("{Press Mount} and {Work}"), "");
    EXPECT_EQ(prompts::UnknownPlace("{Press Mont}"), "{Press Mont}");
}

// Starts each test in the first level with the mission panel dismissed and the keyboard as the
// last device. The device is set before the level loads, so the first texts are already written
// for keys.
class Prompts : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        LoadGame(0);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step(30);
    }
    // A missing object or text gives a readable marker instead of a null access, so a failed
    // comparison prints the path that was wrong.
    static std::string text(const std::string& path) {
        SceneObject* o = scene().Find(path, true);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    // A finger on the look pad: a touch that presses nothing.
    static void touchTheScreen() {
        Input::FeedPointer({2, PointerEvent::Phase::Down, {1000, 400}, false});
        Step();
        Input::FeedPointer({2, PointerEvent::Phase::Up, {1000, 400}, false});
        Step();
    }
};

// One scene goes through all the devices without reloading, so texts already on display have to be
// rewritten in place. Returning to the keys at the end shows that the change also works backwards.
TEST_F(Prompts, SwitchingDeviceChangesTheBannerTheHintAndTheHelp) {
    const std::string banner = "HUD/Banners/Banner0/Text", hint = "HUD/Banners/Banner0/Hint", help = "PanelsCanvas/HelpPanel/Card/Keys";
    ASSERT_TRUE(scene().Find("HUD/Banners/Banner0", true)->activeInHierarchy()) << "level 1's first banner is up";
    // The trailing underscore matters: a local type called Step would hide the Step() that the
    // lambdas below call to run a frame.
    struct Step_ {
        const char* device;
        std::function<void()> use;
        const char* banner;  // in the banner
        const char* hint;
        const char* help;    // in the help list
        const char* never;   // nowhere in the banner or the help
    };
    // The first row feeds nothing and relies on the device chosen in SetUp. The others release
    // what they press, and the release must not switch the device back.
    const Step_ steps[] = {
        {"keys", [] {}, "Press Mount (E) first", "Press OK (Enter) to drive", "W S / Up Down", "DROP"},
        {"touch", [] { touchTheScreen(); }, "Tap DROP first", "Tap OK to drive", "<b>DROP</b>", "(E)"},
        {"controller", [] { Input::FeedPadAxis(1, 0.9f); Step(); Input::FeedPadAxis(1, 0.0f); Step(); },
         "Press Mount (X) first", "Press OK (A) to drive", "Left stick", "DROP"},
        {"keys again", [] { Input::FeedKey(KeyCode::LeftShift, true); Step(); Input::FeedKey(KeyCode::LeftShift, false); Step(); },
         "Press Mount (E) first", "Press OK (Enter) to drive", "Esc", "Tap"},
    };
    for (const Step_& st : steps) {
        SCOPED_TRACE(st.device);
        st.use();
        // This also guards the check for the unwanted word below, which a missing text would pass,
        // since the marker from text() does not contain it.
        EXPECT_NE(text(banner).find(st.banner), std::string::npos) << text(banner);
        EXPECT_EQ(text(hint), st.hint);
        EXPECT_EQ(text(banner).find(st.never), std::string::npos) << text(banner);
        // The help follows too, shown or about to be.
        LeveLManager::instance()->OnHelpClick();
        Step();
        EXPECT_NE(text(help).find(st.help), std::string::npos) << text(help);
        EXPECT_EQ(text(help).find(st.never), std::string::npos) << text(help);
        // The second click undoes the first, so the next row changes device with the help closed.
        LeveLManager::instance()->OnHelpClick();
        Step();
    }
}

TEST_F(Prompts, TouchPromptsNameOnlyControlsOnTheScreen) {
    VHUD_Managera::instance()->controlMessage();  // the driving controls come back
    Step();
    // Each row's touch name is the label of the control it says it is.
    for (const Prompt& p : prompts::Table()) {
        SCOPED_TRACE(p.action);
        SceneObject* control = scene().Find(p.touchAt, true);
        ASSERT_TRUE(control) << p.touchAt;
        bool labelled = false;
        // rfind(x, 0) == 0 is a prefix test: the label may go on after the name but must begin
        // with it. One matching label among the control's children is enough.
        for (Text* t : control->GetComponentsInChildren<Text>(true)) labelled |= t->text.rfind(p.touch, 0) == 0;
        EXPECT_TRUE(labelled) << p.touchAt << " carries no label \"" << p.touch << "\"";
    }
    // The touch help names controls by the labels they carry.
    std::vector<std::string> onScreen;
    for (Text* t : scene().Find("HUD", true)->GetComponentsInChildren<Text>(true)) onScreen.push_back(t->text);
    // Kept in a named string because the regex iterator below points into it and would dangle on a
    // temporary.
    const std::string help = prompts::Help(InputDevice::Touch);
    // The help sets control names in bold; group 1 is the name without its tags, so "<b>DROP</b>"
    // yields DROP.
    const std::regex bold("<b>([^<]+)</b>");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), bold); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        bool found = false;
        for (const std::string& label : onScreen) found |= label.rfind(name, 0) == 0;
        EXPECT_TRUE(found) << "the touch help names " << name << ", which no on-screen control is called";
    }
    // No level's hint names a key, a mouse or a pad button on touch.
    for (const content::LevelInfo& level : content::LevelData::levels()) {
        if (!level.script) continue;
        for (const std::string& t : level.script->texts) {
            const std::string said = prompts::Expand(t, InputDevice::Touch);
            // The match is a case-sensitive substring, so a level text containing "key" inside a
            // longer word fails as well. The "{" catches places that Expand did not recognise and
            // left standing.
            for (const char* key : {"(E)", "(F)", "(X)", "(Y)", "(Enter)", "Esc", "W / Up", "key", "mouse", "{"})
                EXPECT_EQ(said.find(key), std::string::npos) << "level " << level.index << ": " << said;
        }
    }
}

}  // namespace
}  // namespace hm

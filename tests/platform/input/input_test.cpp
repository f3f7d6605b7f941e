// Input: bindings, key ramps, look axes, controllers, on-screen controls, the SDL backend and
// the input script.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/engine/SdlEvents.h"
#include "support/LogCapture.h"
#include "support/Process.h"
#include "support/SceneFixture.h"

namespace hm::test {
namespace {

// The event starts zeroed and carries a scancode but no keysym.sym, so the code under test must go
// by the physical key.
SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// The position stays at 100, 100 whatever the movement; only the relative motion and the button
// mask differ between calls.
SDL_Event MouseMove(int xrel, int yrel, Uint32 buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 100;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    e.motion.state = buttons;
    return e;
}
SDL_Event Wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // SDL carries the wheel twice, as whole notches and as an exact value. Both are filled, and a
    // fraction is cut off in the whole one.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    return e;
}
SDL_Event PadButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
SDL_Event PadAxis(SDL_GameControllerAxis a, float v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    // Full deflection maps to 32767 either way, so -1 gives -32767 and 0.575 gives 18841. Values
    // must stay within -1 to 1 to fit 16 bits.
    e.caxis.value = static_cast<Sint16>(v * 32767.0f);
    return e;
}

// Stands in for the window backend: hands out the SDL events planned for each frame.
class FakeWindow : public EngineModule {
public:
    // A multimap lets one frame hold several events, and events with equal keys keep the order in
    // which they were planned.
    std::multimap<std::uint64_t, SDL_Event> planned;
    const char* name() const override { return "fake window"; }
    void BeginFrame() override {
        // Events are looked up by the current frame count, so one planned for a frame that never
        // runs is never sent.
        auto [a, b] = planned.equal_range(Time::frameCount());
        for (auto it = a; it != b; ++it) SdlEvents::Dispatch(it->second);
    }
};

// What the game sees each frame.
struct Seen {
    float h, hRaw, v, mouseX;
    bool cDown, mount, mountDown;
    // Floats are compared exactly, so two runs match only if every axis value is identical, not
    // merely close.
    bool operator==(const Seen&) const = default;
};
class Probe : public Behaviour {
    HM_COMPONENT(Probe, Behaviour)
public:
    // Update writes through this pointer without a check, so a Probe that runs frames needs a
    // vector that is still alive.
    explicit Probe(std::vector<Seen>* out = nullptr) : out_(out) {}
    void Update() override {
        // The values fill Seen by position, so their order must follow its fields. Code 99 is the
        // C key.
        out_->push_back({Input::GetAxis("Horizontal"), Input::GetAxisRaw("Horizontal"), Input::GetAxis("Vertical"),
                         Input::GetAxis("Mouse X"), Input::GetKeyDown(99), Input::GetButton("Mount"),
                         Input::GetButtonDown("Mount")});
    }

private:
    std::vector<Seen>* out_;
};

class InputTest : public SceneTest {
protected:
    void TearDown() override {
        // An installed script is global, and would go on feeding input to later tests if it
        // stayed.
        InputScript::Uninstall();
        SceneTest::TearDown();
    }
    // Runs `frames` frames at 60 per second with the input module (and a fake window).
    std::vector<Seen> Play(int frames, std::shared_ptr<FakeWindow> window = nullptr) {
        std::vector<Seen> seen;
        // Starts from an empty module list, so a run gets exactly the modules added here and no
        // window left from an earlier call.
        Engine::instance().RemoveModules();
        Engine::instance().AddModule(std::make_shared<InputModule>(false));
        if (window) Engine::instance().AddModule(window);
        // Input state and the frame count start afresh, so frame numbers in plans and scripts mean
        // the same in each call and two runs can be compared frame by frame.
        Input::Reset();
        Time::Reset();
        // A test may call Play twice; the old scene and its registration go first, so that the
        // next Load starts clean.
        SceneManager::Shutdown();
        SceneManager::ClearRegistry();
        Load([&](Scene& s) { s.CreateObject("Probe")->AddComponent<Probe>(&seen); });
        Step(frames);
        Engine::instance().RemoveModules();
        return seen;
    }
    // A parse error fails the test but still returns an empty script, so the caller never
    // dereferences an empty result.
    static InputScript Script(const std::string& text) {
        std::string error;
        auto s = InputScript::Parse(text, "test.jsonl", &error);
        EXPECT_TRUE(s) << error;
        return s ? *s : InputScript{};
    }
};

TEST_F(InputTest, ScriptedKeysGiveTheSameValuesAsTheKeyboard) {
    struct Press {
        std::uint64_t frame;
        const char* key;
        SDL_Scancode sc;
        bool down;
    };
    // D and A overlap from frame 36 to 41 to exercise opposite keys held together, and W overlaps
    // E so that two axes and a button are active at once.
    const Press presses[] = {
        {3, "D", SDL_SCANCODE_D, true},   {20, "W", SDL_SCANCODE_W, true},   {30, "D", SDL_SCANCODE_D, false},
        {31, "A", SDL_SCANCODE_A, true},  {36, "D", SDL_SCANCODE_D, true},   {42, "A", SDL_SCANCODE_A, false},
        {50, "C", SDL_SCANCODE_C, true},  {51, "C", SDL_SCANCODE_C, false},  {55, "E", SDL_SCANCODE_E, true},
        {60, "W", SDL_SCANCODE_W, false}, {62, "E", SDL_SCANCODE_E, false},  {64, "D", SDL_SCANCODE_D, false},
    };
    auto window = std::make_shared<FakeWindow>();
    std::string script;
    // Each press is written out in both forms from the same row, so the two runs cannot drift
    // apart in what they are told.
    for (const Press& p : presses) {
        window->planned.emplace(p.frame, Key(p.sc, p.down));
        script += "{\"frame\": " + std::to_string(p.frame) + ", \"key\": \"" + p.key + "\", \"action\": \"" +
                  (p.down ? "down" : "up") + "\"}\n";
    }
    const std::vector<Seen> keyboard = Play(90, window);
    InputScript::Install(Script(script));
    // No window this time: the installed script is the only source of input. It was installed
    // after the first run, which therefore saw the keyboard alone.
    const std::vector<Seen> scripted = Play(90);
    ASSERT_EQ(keyboard.size(), 90u);
    EXPECT_EQ(keyboard, scripted);
    // And the values are the real thing: a ramp up, the full value, both keys cancelling, C once.
    EXPECT_FLOAT_EQ(keyboard[2].h, 0.05f);
    // Index 28 is frame 29, since the first entry is frame 1. D has been down for 27 frames by
    // then, which at 0.05 each would be 1.35, so this also shows the cap at 1.
    EXPECT_FLOAT_EQ(keyboard[28].h, 1.0f);
    // Frame 31: D went up on 30 and A down on 31, so the raw axis is already at -1 without any
    // ramp.
    EXPECT_FLOAT_EQ(keyboard[30].hRaw, -1.0f);
    // Frame 39 has both A and D down, and the two add up to zero.
    EXPECT_FLOAT_EQ(keyboard[38].hRaw, 0.0f);
    int cDowns = 0, mountDowns = 0;
    // Bools add as 0 or 1. E is held for seven frames but must report its press in just one of
    // them.
    for (auto& s : keyboard) {
        cDowns += s.cDown;
        mountDowns += s.mountDown;
    }
    EXPECT_EQ(cDowns, 1);
    EXPECT_EQ(mountDowns, 1);
}

TEST_F(InputTest, KeyAxesRampUpFallBackAndSnapOnReversal) {
    auto window = std::make_shared<FakeWindow>();
    window->planned.emplace(2, Key(SDL_SCANCODE_D, true));
    window->planned.emplace(40, Key(SDL_SCANCODE_D, false));
    window->planned.emplace(60, Key(SDL_SCANCODE_D, true));
    window->planned.emplace(80, Key(SDL_SCANCODE_A, true));  // both: raw 0, the ramp falls
    window->planned.emplace(85, Key(SDL_SCANCODE_D, false));  // A alone: snaps through 0
    // Traced: D from frame 2 reaches 0.5 on 11 and 1 on 21. Released on 40, it is back at 0 by 59.
    // Pressed again on 60, it is full by 79. With both keys down from 80 it loses 0.05 a frame, so
    // 0.75 on 84. A alone on 85 drops the remaining 0.75 at once and starts from 0 at -0.05.
    const std::vector<Seen> s = Play(100, window);
    struct Expect {
        // Counted from 1 like the planned events, hence the minus one when indexing the results.
        int frame;
        float h;
    };
    // 3 units per second at 60 frames per second: 0.05 a frame.
    for (Expect e : {Expect{1, 0.0f}, Expect{2, 0.05f}, Expect{11, 0.5f}, Expect{21, 1.0f}, Expect{39, 1.0f},
                     Expect{40, 0.95f}, Expect{49, 0.5f}, Expect{59, 0.0f}, Expect{79, 1.0f}, Expect{84, 0.75f},
                     Expect{85, -0.05f}, Expect{94, -0.5f}})
        EXPECT_NEAR(s[static_cast<size_t>(e.frame - 1)].h, e.h, 1e-4f) << "frame " << e.frame;
}

TEST_F(InputTest, LookAxesAndTheWheelCountAsTheTableSays) {
    // This module is not added to the engine; events are handed to it directly, so the test
    // decides where each frame starts.
    InputModule sdl(false);
    struct Case {
        const char* what;
        // A function rather than an event, because the touch pad case enters through Input and not
        // through SDL.
        std::function<void()> feed;
        const char* axis;
        float expect;
    };
    // A pixel counts 0.1, so 25 px give 2.5. SDL's y grows downwards while the axis grows upwards,
    // which turns -10 px into +1.0. Mouse motion counts only with a button held.
    const Case cases[] = {
        {"drag right 25 px", [&] { sdl.HandleEvent(MouseMove(25, 0, SDL_BUTTON_LMASK)); }, "Mouse X", 2.5f},
        {"drag up 10 px", [&] { sdl.HandleEvent(MouseMove(0, -10, SDL_BUTTON_RMASK)); }, "Mouse Y", 1.0f},
        {"move without a button", [&] { sdl.HandleEvent(MouseMove(40, 40, 0)); }, "Mouse X", 0.0f},
        {"touch pad down 30 px", [] { Input::FeedTouchPad(0, 30); }, "Mouse Y", -3.0f},
        {"right stick full right", [&] { sdl.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f)); }, "Mouse X", 0.25f},
        {"right stick full up", [&] { sdl.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, -1.0f)); }, "Mouse Y", 0.25f},
        {"one wheel notch up", [&] { sdl.HandleEvent(Wheel(1.0f)); }, "Mouse ScrollWheel", 0.1f},
        {"three notches down", [&] { sdl.HandleEvent(Wheel(-3.0f)); }, "Mouse ScrollWheel", -0.3f},
    };
    for (const Case& c : cases) {
        // Reset lets go of a stick still held by the case before, which would otherwise add to
        // this one.
        Input::Reset();
        Input::NewFrame();
        c.feed();
        EXPECT_NEAR(Input::GetAxis(c.axis), c.expect, 1e-5f) << c.what;
        // Drags and notches are this frame's; a held stick gives the same again next frame.
        Input::NewFrame();
        // Whether a value should last is read from the label, so a new case for a held stick must
        // have the word "stick" in its text and others must not.
        const bool held = std::string(c.what).find("stick") != std::string::npos;
        EXPECT_NEAR(Input::GetAxis(c.axis), held ? c.expect : 0.0f, 1e-5f) << c.what << ", next frame";
    }
}

TEST_F(InputTest, KeysByCodeGoDownOnceAndIgnoreRepeats) {
    InputModule sdl(false);
    Input::NewFrame();
    sdl.HandleEvent(Key(SDL_SCANCODE_C, true));
    // The plain number 99 and KeyCode::C name the same key.
    EXPECT_TRUE(Input::GetKeyDown(99));
    EXPECT_TRUE(Input::GetKey(KeyCode::C));
    Input::NewFrame();
    sdl.HandleEvent(Key(SDL_SCANCODE_C, true, true));  // auto-repeat
    EXPECT_FALSE(Input::GetKeyDown(99));
    EXPECT_TRUE(Input::GetKey(KeyCode::C));
    Input::NewFrame();
    sdl.HandleEvent(Key(SDL_SCANCODE_C, false));
    // On the frame of the release the key reports up and is already no longer held.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
}

TEST_F(InputTest, AButtonHeldFromTwoPlacesIsReleasedWhenBothLetGo) {
    InputModule sdl(false);
    Input::NewFrame();
    sdl.HandleEvent(Key(SDL_SCANCODE_E, true));
    // The E key and the controller's X are both bound to Mount, so the button now has two holders.
    sdl.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    EXPECT_TRUE(Input::GetButtonDown("Mount"));
    Input::NewFrame();
    sdl.HandleEvent(Key(SDL_SCANCODE_E, false));
    EXPECT_TRUE(Input::GetButton("Mount"));
    // One holder is still down, so the button stays held and reports no release; that comes only
    // when the last one lets go.
    EXPECT_FALSE(Input::GetButtonUp("Mount"));
    Input::NewFrame();
    sdl.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_X, false));
    EXPECT_FALSE(Input::GetButton("Mount"));
    EXPECT_TRUE(Input::GetButtonUp("Mount"));
    // Controller buttons stand in for keys and name the brake.
    Input::NewFrame();
    sdl.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_Y, true));
    sdl.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B, true));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Input::GetButton("Brake"));
    // Losing focus lets everything go.
    Input::NewFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Y and B are still down and no release events follow, so the focus loss itself must clear
    // them, or they would stay stuck.
    sdl.HandleEvent(focus);
    EXPECT_FALSE(Input::GetKey(KeyCode::F));
    EXPECT_FALSE(Input::GetButton("Brake"));
}

TEST_F(InputTest, ControllerSticksAndTriggersDrive) {
    InputModule sdl(false);
    struct Case {
        SDL_GameControllerAxis axis;
        float value;
        const char* name;
        float expect;
    };
    // Past the dead zone the travel is stretched to the full range: 0.575 giving 0.5 and 1 giving
    // 1 lie on a line that reaches zero at 0.15. SDL reports stick up as negative, so Vertical
    // flips it, and the left trigger pulls Vertical below zero.
    for (Case c : {Case{SDL_CONTROLLER_AXIS_LEFTX, 0.1f, "Horizontal", 0.0f},  // dead zone
                   Case{SDL_CONTROLLER_AXIS_LEFTX, 0.575f, "Horizontal", 0.5f},
                   Case{SDL_CONTROLLER_AXIS_LEFTX, -1.0f, "Horizontal", -1.0f},
                   Case{SDL_CONTROLLER_AXIS_LEFTY, -1.0f, "Vertical", 1.0f},  // stick up
                   Case{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f, "Vertical", 1.0f},
                   Case{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.575f, "Vertical", -0.5f}}) {
        Input::Reset();
        sdl.HandleEvent(PadAxis(c.axis, c.value));
        EXPECT_NEAR(Input::GetAxis(c.name), c.expect, 2e-3f) << c.axis << " at " << c.value;
        // The raw and the smoothed axis agree at once, as analogue input gets no ramp. The
        // tolerance leaves room for the 16-bit rounding of the value.
        EXPECT_NEAR(Input::GetAxisRaw(c.name), c.expect, 2e-3f) << c.axis << " at " << c.value;
    }
}

TEST_F(InputTest, OnScreenStickAndPedalsDriveWithoutRamp) {
    Input::SetStick(Vec2(0.5f, -0.25f));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.25f);
    Input::SetPedals(1.0f, 0.0f);
    // Stick and pedals add up: -0.25 from the stick plus 1 from the first pedal is 0.75. The
    // second pedal counts as negative.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.75f);
    Input::SetStick(Vec2(0.0f));
    Input::SetPedals(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
    Input::SetPedals(2.0f, 0.0f);  // clamped
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
}

TEST_F(InputTest, BindingsCanBeReplaced) {
    std::vector<InputBinding> table = Input::DefaultBindings();
    // A's binding is taken out and Q gets its job, the negative side of Horizontal.
    std::erase_if(table, [](const InputBinding& b) { return b.code == static_cast<int>(KeyCode::A); });
    InputBinding q;
    q.source = InputBinding::Source::Key;
    q.code = static_cast<int>(KeyCode::Q);
    q.axis = "Horizontal";
    q.scale = -1.0f;
    table.push_back(q);
    Input::SetBindings(table);
    Input::FeedKey(KeyCode::A, true);
    // With its binding gone, A no longer moves the axis; only Q does.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    Input::FeedKey(KeyCode::Q, true);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    Input::Reset();
    // Reset also brings back the default table, so a replaced one does not outlive the test.
    EXPECT_EQ(Input::bindings().size(), Input::DefaultBindings().size());
}

// ---- the input script ------------------------------------------------------------------------

struct BadLine {
    const char* line;
    const char* expect;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Failures then show the expected text instead of raw bytes.
void PrintTo(const BadLine& b, std::ostream* os) { *os << b.expect; }

class InputScriptFaults : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptFaults, AreRejectedWithFileAndLine) {
    // A valid line and a blank one come first, so the faulty line is the third. The number in the
    // message thus proves that blank lines are counted.
    const std::string text = std::string("{\"frame\": 1, \"key\": \"C\", \"action\": \"down\"}\n\n") + GetParam().line + "\n";
    std::string error;
    EXPECT_FALSE(InputScript::Parse(text, "run.jsonl", &error));
    // rfind from position 0 can match only at the very start, so this checks that the message
    // begins with file and line.
    EXPECT_EQ(error.rfind("run.jsonl:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expect), std::string::npos) << error;
}

// Between them the rows cover the script's rules: a whole, non-negative frame, exactly one kind of
// action per line, known names, values in range and no unknown fields. An extra "value" on a click
// is refused, not ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptFaults,
    ::testing::Values(BadLine{"frame 3 click Ok", "not valid JSON"},
                      BadLine{R"({"key": "C", "action": "down"})", "\"frame\" is missing"},
                      BadLine{R"({"frame": -1, "key": "C", "action": "down"})", "whole number"},
                      BadLine{R"({"frame": 2.5, "key": "C", "action": "down"})", "whole number"},
                      BadLine{R"({"frame": 1})", "exactly one of"},
                      BadLine{R"({"frame": 1, "key": "C", "button": "Mount", "action": "down"})", "exactly one of"},
                      BadLine{R"({"frame": 1, "key": "Q!", "action": "down"})", "not a key"},
                      BadLine{R"({"frame": 1, "key": "C", "action": "press"})", "\"down\" or \"up\""},
                      BadLine{R"({"frame": 1, "button": "Jump", "action": "down"})", "not a button"},
                      BadLine{R"({"frame": 1, "axis": "Throttle", "value": 1})", "not an axis"},
                      BadLine{R"({"frame": 1, "axis": "Vertical", "value": 2})", "between -1 and 1"},
                      BadLine{R"({"frame": 1, "axis": "Vertical"})", "\"value\" must be a number"},
                      BadLine{R"({"frame": 1, "axis": "Vertical", "value": 1, "frames": 0})", "\"frames\""},
                      BadLine{R"({"frame": 1, "tap": [2000, 10]})", "inside the 1280x720"},
                      BadLine{R"({"frame": 1, "click": ""})", "object name or path"},
                      BadLine{R"({"frame": 1, "click": "Ok", "value": 1})", "unknown field \"value\""},
                      BadLine{R"({"frame": 1, "pointer": [10, 10], "action": "down"})", "\"id\" must be"},
                      BadLine{R"({"frame": 1, "pointer": [10, 10], "id": 0, "action": "drag"})", "\"move\""},
                      BadLine{R"({"frame": 1, "pointer": [1e9, 10], "id": 0, "action": "down"})", "window pixels"},
                      BadLine{R"({"frame": 1, "pad_axis": 1, "value": 3})", "from -1 to 1"},
                      BadLine{R"({"frame": 1, "pad_button": 99, "action": "down"})", "from 0 to 31"},
                      BadLine{R"({"frame": 1, "scroll": "up"})", "wheel notches"},
                      BadLine{R"({"frame": 1, "release": "keys"})", "\"all\""}));

TEST_F(InputTest, ScriptAxesTapsAndClicksArriveOnTheirFrames) {
    std::vector<std::string> clicked;
    // Returning true tells Input that the click was taken.
    Input::SetClickHandler([&](SceneObject& o) {
        clicked.push_back(o.path());
        return true;
    });
    // The first line is for frame 5 and the second for frame 3, so the lines need not be in frame
    // order. Frame 9 has two clicks, and the one that finds nothing must not disturb the other.
    InputScript::Install(Script(R"({"frame": 5, "axis": "Vertical", "value": 1.0, "frames": 3}
{"frame": 3, "axis": "Mouse X", "value": 0.5}
{"frame": 7, "tap": [640, 360]}
{"frame": 9, "click": "Canvas/Panel/Ok"}
{"frame": 9, "click": "Canvas/Panel/Missing"}
)"));
    std::vector<float> vertical, look;
    std::vector<PointerEvent> taps;
    Engine::instance().AddModule(std::make_shared<InputModule>(false));
    Load([&](Scene& s) {
        SceneObject* canvas = s.CreateObject("Canvas");
        SceneObject* panel = s.CreateObject("Panel", &canvas->transform());
        s.CreateObject("Ok", &panel->transform());
    });
    LogCapture logs;
    // One frame at a time, because pointer events have to be collected on the frame they arrive.
    // Entry f - 1 of each list is frame f.
    for (int f = 1; f <= 10; ++f) {
        Step(1);
        vertical.push_back(Input::GetAxis("Vertical"));
        look.push_back(Input::GetAxis("Mouse X"));
        for (auto& p : Input::pointerEvents()) taps.push_back(p);
    }
    // "frames": 3 from frame 5 covers 5, 6 and 7, then the axis returns to 0.
    EXPECT_EQ(vertical, (std::vector<float>{0, 0, 0, 0, 1, 1, 1, 0, 0, 0}));
    // Without "frames" the value holds from its frame to the end of the run.
    EXPECT_EQ(look, (std::vector<float>{0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].phase, PointerEvent::Phase::Down);
    EXPECT_EQ(taps[1].phase, PointerEvent::Phase::Up);
    // A tap is given on the 1280x720 reference screen and not in window pixels, and the event
    // carries this flag to say so.
    EXPECT_TRUE(taps[0].referencePixels);
    EXPECT_EQ(taps[0].position, Vec2(640, 360));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Canvas/Panel/Ok"}));
    // A path that matches no object never reaches the handler but leaves its name in the log.
    EXPECT_TRUE(logs.contains("Canvas/Panel/Missing"));
    EXPECT_TRUE(InputScript::installed()->finished());
    // The handler refers to a local vector, so it must be gone before this function returns.
    Input::SetClickHandler(nullptr);
}

// What the devices did, recorded as an input script, gives the game the same input again.
TEST_F(InputTest, RecordedDeviceInputPlaysBackTheSame) {
    // The process id keeps test programs running at the same time from writing to one file.
    const auto file = std::filesystem::temp_directory_path() / ("hm_record_" + std::to_string(::getpid()) + ".jsonl");
    auto window = std::make_shared<FakeWindow>();
    auto plan = [&](std::uint64_t f, SDL_Event e) { window->planned.emplace(f, e); };
    plan(2, Key(SDL_SCANCODE_D, true));
    plan(3, Key(SDL_SCANCODE_D, true, true));  // a repeat is no new press
    plan(5, Key(SDL_SCANCODE_C, true));
    plan(6, Key(SDL_SCANCODE_C, false));
    plan(8, Key(SDL_SCANCODE_D, false));
    plan(9, MouseMove(30, -10, SDL_BUTTON_LMASK));
    // Two moves in the same frame add up, so playback must give 42 px on frame 9 and not just the
    // last move.
    plan(9, MouseMove(12, 4, SDL_BUTTON_LMASK));
    plan(10, MouseMove(5, 5, 0));
    plan(11, Wheel(-2));
    plan(12, PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.8f));
    plan(14, PadButton(SDL_CONTROLLER_BUTTON_X, true));
    plan(15, PadButton(SDL_CONTROLLER_BUTTON_X, false));
    plan(16, PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
    // A never gets a key-up event; only the focus loss on frame 19 releases it, and the recording
    // has to carry that too.
    plan(17, Key(SDL_SCANCODE_A, true));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    plan(19, focus);

    std::string error;
    ASSERT_TRUE(InputRecording::Start(file, &error)) << error;
    const std::vector<Seen> live = Play(24, window);
    // Recording ends before the file is read back, and before the second run, whose input must not
    // be recorded as well.
    InputRecording::Stop();
    auto script = InputScript::Load(file, &error);
    ASSERT_TRUE(script) << error;
    // Fifteen events are planned and the key repeat is left out, which makes 14. The move without
    // a button is among them.
    EXPECT_EQ(script->actions().size(), 14u) << "one line per event the game took, none for the repeat";
    InputScript::Install(std::move(*script));
    // No window here, so any input in this run comes from the recording.
    const std::vector<Seen> replayed = Play(24);
    ASSERT_EQ(replayed.size(), live.size());
    // Comparing frame by frame makes a failure name the frame where the runs part.
    for (size_t f = 0; f < live.size(); ++f) EXPECT_EQ(replayed[f], live[f]) << "frame " << f + 1;
    // The run did see the input, so the match means something.
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [](const Seen& s) { return s.cDown; }));
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [](const Seen& s) { return s.mountDown; }));
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [](const Seen& s) { return s.mouseX != 0.0f; }));
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [](const Seen& s) { return s.hRaw < -0.5f; }));
    EXPECT_EQ(live.back().hRaw, 0.0f) << "the focus loss let go of A";
    std::filesystem::remove(file);
}

// Runs the real game as a separate process, so the command line, the messages and the exit code
// are tested along with the parser.
TEST(InputScriptRun, TheGameRefusesABadScriptAndPlaysAGoodOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("hm_input_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the game opens them.
        std::ofstream(dir / "bad.jsonl") << "{\"frame\": 1, \"key\": \"C\", \"action\": \"down\"}\n"
                                         << "{\"frame\": 2, \"button\": \"Jump\", \"action\": \"down\"}\n";
        std::ofstream(dir / "good.jsonl") << "{\"frame\": 1, \"key\": \"C\", \"action\": \"down\"}\n"
                                          << "{\"frame\": 2, \"axis\": \"Vertical\", \"value\": 1, \"frames\": 2}\n";
    }
    const std::string data = (dir / "data").string();
    // The frame limit makes a headless run end by itself, even if the bad script were accepted.
    auto bad = RunProcess(GameBinary(), {"--headless", "--max-frames", "3", "--data-dir", data, "--input-script",
                                         (dir / "bad.jsonl").string()});
    EXPECT_EQ(bad.exitCode, 2);
    // The fault is on the second line, after a valid one, and the message must name that line.
    EXPECT_NE(bad.err.find("bad.jsonl:2: \"button\": \"Jump\" is not a button"), std::string::npos) << bad.err;
    // The axis action starts on frame 2 and lasts two frames, so the whole script fits into the
    // three frames run.
    auto good = RunProcess(GameBinary(), {"--headless", "--max-frames", "3", "--data-dir", data, "--input-script",
                                          (dir / "good.jsonl").string()});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hm::test

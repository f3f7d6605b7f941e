// Buttons, sliders, canvas groups and link texts as the game and the player use them:
// pressed by the input script, tapped and dragged through hit testing, topmost first.
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/app/App.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HyperlinkText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiDrawList.h"
#include "support/LogCapture.h"

namespace hm::test {
namespace {

using WidgetTest = UiTest;

// A receiver for persistent (scene-bound) calls.
class Counter : public Behaviour {
    HM_COMPONENT(Counter, Behaviour)
public:
    int presses = 0;
    // Starts at -1, outside the 0 to 5 range of the slider test, so a delivered 0 can be told from
    // no call at all.
    float last = -1;
    void Press() { ++presses; }
    void Take(float v) { last = v; }
    // Persistent calls name their method by text, so a method must be added here under the exact
    // name passed to AddPersistentListener; a name missing from this table is refused with
    // std::invalid_argument.
    static void RegisterMessages(MessageTable& t) {
        t.add("Press", &Counter::Press);
        t.add("Take", &Counter::Take);
    }
};

// Input::Click reports whether the press went through while the listeners count it separately, so
// the return value and the event are checked against each other.
TEST_F(WidgetTest, ScriptedClickPressesOnlyAnInteractableActiveButton) {
    Button *ok = nullptr, *off = nullptr, *grouped = nullptr, *hidden = nullptr;
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        ok = MakeButton(s, "Ok", c, {0, 0});
        off = MakeButton(s, "Off", c, {0, 100});
        off->interactable = false;
        SceneObject* group = Ui(s, "Group", c, {0, -200}, {400, 200});
        group->AddComponent<CanvasGroup>()->interactable = false;
        grouped = MakeButton(s, "InGroup", group, {0, 0});
        hidden = MakeButton(s, "Hidden", c, {0, 200});
        hidden->gameObject().SetActive(false);
    });
    std::map<std::string, int> pressed;
    // The pointer b is captured by value because the loop variable is gone by the time a click
    // arrives. The map yields 0 for a name that was not counted, so the checks for silent buttons
    // need no entry.
    for (Button* b : {ok, off, grouped, hidden})
        b->onClick.AddListener([&pressed, b] { ++pressed[b->name()]; });
    LogCapture log;
    struct Case {
        // A full path and a bare name both work: "Canvas/Ok" and "Ok" reach the same button, which
        // is why its count ends at 2. A path that leads nowhere returns false, just like a refused
        // click.
        const char* path;
        bool fires;
    } cases[] = {{"Canvas/Ok", true}, {"Ok", true}, {"Canvas/Off", false}, {"Canvas/Group/InGroup", false},
                 {"Canvas/Hidden", false}, {"Canvas/Nowhere", false}};
    for (const Case& c : cases) EXPECT_EQ(Input::Click(c.path), c.fires) << c.path;
    EXPECT_EQ(pressed["Ok"], 2);
    EXPECT_EQ(pressed["Off"], 0);
    EXPECT_EQ(pressed["InGroup"], 0);
    EXPECT_EQ(pressed["Hidden"], 0);
    EXPECT_TRUE(log.contains("not interactable"));
    // Turning the group back on frees its buttons.
    grouped->gameObject().transform().parent()->gameObject().GetComponent<CanvasGroup>()->interactable = true;
    // Nothing but the group's flag has changed since the refused click, so a parent group must be
    // consulted at click time, not once when the scene is built.
    EXPECT_TRUE(Input::Click("Canvas/Group/InGroup"));
}

TEST_F(WidgetTest, TapsReachTheTopmostTargetOnly) {
    Button *under = nullptr, *over = nullptr;
    SceneObject *cover = nullptr, *hud = nullptr;
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        under = MakeButton(s, "Under", c, {0, 0});
        over = MakeButton(s, "Over", c, {50, 0});  // later sibling: drawn on top
        hud = MakeCanvas(s, "Hud", 5);
        cover = Ui(s, "Fade", hud, {0, 0}, {1280, 720});
        // Alpha 0 makes the image invisible yet still a target, because hit testing goes by
        // raycastTarget and not by what can be seen.
        cover->AddComponent<Image>()->color = Color(0, 0, 0, 0);
        // Switched off at first so that the opening taps reach the two buttons.
        cover->SetActive(false);
    });
    int u = 0, o = 0;
    under->onClick.AddListener([&] { ++u; });
    over->onClick.AddListener([&] { ++o; });
    Step(1);
    // The canvas centre is at x = 640, so this tap at 560 is 80 left of Under's centre and 130
    // left of Over's; the test relies on a button's half width lying between those two.
    Tap(Ref({640 - 80, 360}));  // only the lower button lies here
    // At 660 the tap is 20 from Under's centre and 30 from Over's, so it is inside both.
    Tap(Ref({640 + 20, 360}));  // both: the later sibling wins
    EXPECT_EQ(u, 1);
    EXPECT_EQ(o, 1);

    // A transparent full-screen image on a higher canvas swallows taps...
    cover->SetActive(true);
    Tap(Ref({640 + 20, 360}));
    EXPECT_EQ(o, 1);
    // ...unless it is no raycast target, or its group lets pointers through.
    cover->GetComponent<Image>()->raycastTarget = false;
    Tap(Ref({640 + 20, 360}));
    EXPECT_EQ(o, 2);
    // Set back to true so that the group's blocksRaycasts alone lets the next tap through.
    cover->GetComponent<Image>()->raycastTarget = true;
    hud->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(Ref({640 + 20, 360}));
    EXPECT_EQ(o, 3);

    // A non-interactable button takes the tap but does not fire, and nothing under it does.
    over->interactable = false;
    // The cover still lets pointers through here, so the tap does reach Over. Its refusal must not
    // hand the tap down: Under's count stays at the 1 from the first tap.
    Tap(Ref({640 + 20, 360}));
    EXPECT_EQ(o, 3);
    EXPECT_EQ(u, 1);
}

TEST_F(WidgetTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    Button *a = nullptr, *b = nullptr;
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        // A's centre lands at 640 - 300 = 340 and B's at 640 + 300 = 940, the x values the mouse
        // uses below.
        a = MakeButton(s, "A", c, {-300, 0});
        b = MakeButton(s, "B", c, {300, 0});
    });
    int na = 0, nb = 0;
    a->onClick.AddListener([&] { ++na; });
    b->onClick.AddListener([&] { ++nb; });
    Step(1);
    // Mouse in window pixels (top-left origin): down on A, up on B.
    Mouse(PointerEvent::Phase::Down, {340, 360});
    EXPECT_TRUE(a->isPressed());
    EXPECT_TRUE(EventSystem::IsPointerOverUi(0));
    Mouse(PointerEvent::Phase::Move, {940, 360});
    // Neither button may click on this release: the pointer has left A, and the press did not
    // begin on B.
    Mouse(PointerEvent::Phase::Up, {940, 360});
    EXPECT_EQ(na + nb, 0);
    Mouse(PointerEvent::Phase::Down, {940, 360});
    Mouse(PointerEvent::Phase::Up, {940, 360});
    EXPECT_EQ(nb, 1);
    EXPECT_FALSE(b->isPressed());
}

// A panel that slides in moves its buttons under a finger resting on one: the finger that
// lifts where it came down still taps it; a finger that slid away does not; a tap on a button
// that is switched off asks it to say why, and clicks nothing.
TEST_F(WidgetTest, AStillFingerTapsWhatItCameDownOnEvenIfThatMoved) {
    Button* b = nullptr;
    Load([&](Scene& s) { b = MakeButton(s, "B", MakeCanvas(s), {0, 0}); });
    int clicks = 0, refused = 0;
    b->onClick.AddListener([&] { ++clicks; });
    b->onRefused.AddListener([&] { ++refused; });
    Step(1);
    // In the first row the finger comes down and lifts at x = 640 while the button's centre ends
    // at 1040, and that is a click. In the second the finger lifts at 1040 with the button still
    // at 640, and it is none. The 6 pixels of the third row still count as staying put.
    struct Case {
        const char* what;
        float slideBy;   // how far the button moves while the finger is down
        float fingerBy;  // how far the finger moves
        bool on;
        int clicks, refused;
    };
    const Case cases[] = {
        {"the button slides away under a still finger", 400, 0, true, 1, 0},
        {"a finger that slides off", 0, 400, true, 0, 0},
        {"a finger that trembles", 0, 6, true, 1, 0},
        {"a button switched off", 0, 0, false, 0, 1},
    };
    for (const Case& c : cases) {
        clicks = refused = 0;
        auto* rt = b->gameObject().GetComponent<RectTransform>();
        // Undoes the slide of an earlier row, which leaves the button 400 to the right, before the
        // finger comes down at 640 again.
        rt->setAnchoredPosition({0, 0});
        b->interactable = c.on;
        Step(1);
        PointerEvent e{1, PointerEvent::Phase::Down, {640, 360}, false};
        Input::FeedPointer(e);
        // A frame runs between press and slide so that the press is taken while the button still
        // lies under the finger.
        Step(1);
        Input::NewFrame();
        rt->setAnchoredPosition({c.slideBy, 0});
        // The press event is reused for the release, so both belong to the same finger; the phase
        // and the position are all that differs.
        e.phase = PointerEvent::Phase::Up;
        e.position.x += c.fingerBy;
        Input::FeedPointer(e);
        Step(1);
        Input::NewFrame();
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}

TEST_F(WidgetTest, TapsScaleFromReferencePixelsToTheScreen) {
    // Both axes grow by the same factor, 1920 / 1280 = 1080 / 720 = 1.5, so the layout keeps its
    // shape.
    Screen::SetSize(1920, 1080);
    Button* b = nullptr;
    // The position counts from the canvas centre: 640 - 100 = 540 and 360 - 100 = 260.
    Load([&](Scene& s) { b = MakeButton(s, "Corner", MakeCanvas(s), {-100, -100}, {100, 100}); });
    Step(1);
    // The button's centre is (540, 260) in the 1280x720 layout from the bottom-left.
    int n = 0;
    b->onClick.AddListener([&] { ++n; });
    // A tap counts y from the top, so 260 from the bottom becomes 460. The point is given in
    // layout pixels although the screen is larger.
    Tap({540, 720 - 260});
    EXPECT_EQ(n, 1);
    // Corners come out in screen pixels, so the centre is expected at 540 * 1.5 = 810.
    EXPECT_NEAR(Center(&b->gameObject()).x, 540 * 1.5f, 1e-3f);
}

TEST_F(WidgetTest, PersistentListenersFollowAClonedButton) {
    SceneObject* templ = nullptr;
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        templ = Ui(s, "LevelButton", c, {0, 0}, {100, 100});
        templ->AddComponent<Image>();
        auto* b = templ->AddComponent<Button>();
        auto* counter = templ->AddComponent<Counter>();
        // The target sits on the same object as the button, so the copy has a Counter of its own
        // to be bound to. If the clone kept the old target, the template's count would rise
        // instead of the copy's.
        b->onClick.AddPersistentListener(counter, "Press");
        b->onClick.AddListener([] { FAIL() << "run-time listeners are not copied"; });
    });
    SceneObject* copy = scene().Instantiate(*templ, templ->transform().parent());
    ASSERT_TRUE(copy->GetComponent<Button>()->Press());
    EXPECT_EQ(copy->GetComponent<Counter>()->presses, 1);
    EXPECT_EQ(templ->GetComponent<Counter>()->presses, 0);
}

// A click wired to an operation the target does not have fails while the scene is built, naming
// it; a real one (a handler, or a sequence started by name) is taken.
TEST_F(WidgetTest, AClickWiredToAMissingOperationFailsWhenBuilt) {
    Button* b = nullptr;
    Counter* counter = nullptr;
    Load([&](Scene& s) {
        SceneObject* o = Ui(s, "Ok", MakeCanvas(s), {0, 0}, {100, 100});
        o->AddComponent<Image>();
        b = o->AddComponent<Button>();
        counter = o->AddComponent<Counter>();
    });
    try {
        b->onClick.AddPersistentListener(counter, "Pres");
        // FAIL leaves the test body at once, and this line is reached only if the bad name was
        // accepted.
        FAIL() << "a misspelt operation was taken";
    } catch (const std::invalid_argument& e) {
        // The closing quote matters: a message that named 'Press' would not contain 'Pres' with a
        // quote right after the s.
        EXPECT_NE(std::string(e.what()).find("'Pres'"), std::string::npos) << e.what();
    }
    EXPECT_NO_THROW(b->onClick.AddPersistentListener(counter, "Press"));
    ASSERT_TRUE(b->Press());
    EXPECT_EQ(counter->presses, 1);
}

TEST_F(WidgetTest, SliderClampsRoundsAndDrags) {
    Slider* sl = nullptr;
    SceneObject* fill = nullptr;
    Counter* counter = nullptr;
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        SceneObject* o = Ui(s, "Quality", c, {0, 0}, {500, 40});
        o->AddComponent<Image>();
        sl = o->AddComponent<Slider>();
        SceneObject* area = Ui(s, "Fill Area", o, {0, 0}, {0, 0});
        // Fill Area covers the whole track and Fill covers the area, so the width the slider gives
        // to Fill through fillRect is a share of the full 500.
        RectTransform::Of(*area)->Stretch();
        fill = Ui(s, "Fill", area, {0, 0}, {0, 0});
        RectTransform::Of(*fill)->Stretch();
        fill->AddComponent<Image>();
        sl->fillRect = RectTransform::Of(*fill);
        counter = o->AddComponent<Counter>();
    });
    sl->onValueChanged.AddPersistentListener(counter, "Take");
    std::vector<float> seen;
    sl->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The listeners are already attached, yet the first value seen must be the 3 set below, so
    // assigning the range may raise no event.
    sl->minValue = 0;
    sl->maxValue = 5;
    sl->wholeNumbers = true;
    struct Case {
        // 2.9 rounds to 3, -3 and 7 are clamped to the ends 0 and 5, and 2.4 rounds to 2. The last
        // one, 2.2, also gives 2, so five sets make four events.
        float set, value;
    } cases[] = {{2.9f, 3}, {-3, 0}, {7, 5}, {2.4f, 2}, {2.2f, 2}};
    for (const Case& c : cases) {
        sl->setValue(c.set);
        EXPECT_EQ(sl->value(), c.value) << "set " << c.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{3, 0, 5, 2})) << "no event when the value stays";
    EXPECT_EQ(counter->last, 2.0f) << "the value is passed to a persistent call";
    Step(1);
    // 2 / 5 of the 500 wide track is 200.
    EXPECT_NEAR(RectTransform::Of(*fill)->rect().width, 200, 1e-3f) << "fill follows 2 of 5";

    // Dragging along the track: 390 px is 0, 890 px is 5 (window pixels from the left).
    Mouse(PointerEvent::Phase::Down, {390 + 400, 360});
    // (790 - 390) / 500 * 5 = 4.
    EXPECT_EQ(sl->value(), 4);
    Mouse(PointerEvent::Phase::Move, {390 + 110, 360});
    // (500 - 390) / 500 * 5 = 1.1, which rounds to 1.
    EXPECT_EQ(sl->value(), 1);
    // The pointer is beyond the track and even beyond the 1280 wide screen, but the drag holds on
    // and the value clamps to 5.
    Mouse(PointerEvent::Phase::Move, {2000, 360});
    EXPECT_EQ(sl->value(), 5);
    Mouse(PointerEvent::Phase::Up, {2000, 360});
    sl->interactable = false;
    // 10 pixels into the track would give 0.1, rounded to 0, so a value still at 5 shows that the
    // press was ignored.
    Mouse(PointerEvent::Phase::Down, {400, 360});
    EXPECT_EQ(sl->value(), 5) << "a disabled slider does not move";
}

TEST_F(WidgetTest, CanvasGroupAlphaFadesEverythingUnderIt) {
    SceneObject* group = nullptr;
    Image* img = nullptr;
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        group = Ui(s, "Hud", c, {0, 0}, {400, 400});
        group->AddComponent<CanvasGroup>()->alpha = 0.5f;
        SceneObject* inner = Ui(s, "Inner", group, {0, 0}, {100, 100});
        inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
        img = Ui(s, "Icon", inner, {0, 0}, {50, 50})->AddComponent<Image>();
        img->color = Color(1, 0, 0, 0.8f);
    });
    UiDrawList list;
    BuildUiDrawList(scene(), list);
    // Four vertices are the one quad of the icon; the two groups draw nothing themselves.
    ASSERT_EQ(list.vertices.size(), 4u);
    // Alpha is the top byte of the packed color. The image's 0.8 is multiplied by both groups, 0.8
    // * 0.5 * 0.5 = 0.2, and 0.2 * 255 = 51.
    EXPECT_EQ(list.vertices[0].color >> 24, static_cast<std::uint32_t>(std::lround(0.8f * 0.25f * 255)));
    group->GetComponent<CanvasGroup>()->alpha = 0.0f;
    // The list still holds the four vertices of the first build, so the builder has to clear it,
    // and a fully faded image must be left out rather than added with alpha 0.
    BuildUiDrawList(scene(), list);
    EXPECT_TRUE(list.vertices.empty());
}

TEST_F(WidgetTest, HyperlinkReportsTheClickedLink) {
    HyperlinkText* h = nullptr;
    Load([&](Scene& s) {
        SceneObject* o = Ui(s, "Links", MakeCanvas(s), {0, 0}, {800, 60});
        h = o->AddComponent<HyperlinkText>();
        h->fontSize = 30;
        h->alignment = TextAnchor::MiddleLeft;
        h->text = "Read the <link=\"privacy\">privacy policy</link> or <link=\"store\">rate us</link>";
    });
    std::vector<std::string> clicked;
    h->onLinkClicked.AddListener([&](const std::string& name) { clicked.push_back(name); });
    Step(1);
    // Find the screen spots of the two links from the laid-out glyphs.
    const auto& l = h->layout();
    Vec2 privacy(0), store(0);
    for (const LaidGlyph& g : l.glyphs) {
        // Takes a point inside the glyph, half its advance to the right of the pen and 0.3 of its
        // size up, and moves it from the text's own space to the screen.
        const Vec2 mid = Vec2(h->transform().TransformPoint(Vec3(g.pen + Vec2(g.advance * 0.5f, g.size * 0.3f), 0)));
        // Links are numbered from 0 in text order. The first spot stays at the first glyph of its
        // link, while the second is overwritten until its last glyph; (0, 0) means not found yet.
        if (g.link == 0 && privacy == Vec2(0)) privacy = mid;
        if (g.link == 1) store = mid;
    }
    ASSERT_NE(privacy, Vec2(0));
    ASSERT_NE(store, Vec2(0));
    Tap(Ref(privacy));
    Tap(Ref(store));
    // The 800 wide box around 640 begins at 240 and the text is left aligned, so 250 is 10 pixels
    // into the first word.
    Tap(Ref(Vec2(250, 360)));  // "Read": plain text
    EXPECT_EQ(clicked, (std::vector<std::string>{"privacy", "store"}));
    EXPECT_EQ(h->lastClickedLink, "store");
}

TEST_F(WidgetTest, SceneDumpCarriesTheWidgetFields) {
    Load([&](Scene& s) {
        SceneObject* c = MakeCanvas(s);
        c->AddComponent<CanvasGroup>()->alpha = 0.25f;
        auto* b = MakeButton(s, "Buy", c, {0, 0});
        b->interactable = false;
        SceneObject* label = Ui(s, "Price", c, {0, 100}, {200, 50});
        label->AddComponent<Text>()->text = "<size=35>40%</size>";
        SceneObject* so = Ui(s, "Loading", c, {0, -100}, {200, 30});
        so->AddComponent<Slider>()->SetValueWithoutNotify(0.5f);
    });
    const nlohmann::json dump = DumpScene(scene());
    // Keyed by object path and component type, as in "Canvas/Buy:Button"; a second component of
    // one type on the same object would replace the first.
    std::map<std::string, nlohmann::json> fields;
    for (auto& o : dump["objects"])
        for (auto& c : o["components"]) fields[o["path"].get<std::string>() + ":" + c["type"].get<std::string>()] = c;
    // 0.25 and 0.5 are exact in binary, so a float compares equal to the double here; a value such
    // as 0.1 would need a tolerance.
    EXPECT_EQ(fields["Canvas:CanvasGroup"]["alpha"], 0.25);
    EXPECT_EQ(fields["Canvas/Buy:Button"]["interactable"], false);
    EXPECT_EQ(fields["Canvas/Price:Text"]["text"], "<size=35>40%</size>");
    EXPECT_EQ(fields["Canvas/Loading:Slider"]["value"], 0.5);
    // A button that is not interactable is still an enabled component, and the dump keeps the two
    // flags apart.
    EXPECT_EQ(fields["Canvas/Buy:Button"]["enabled"], true);
}

TEST_F(WidgetTest, ButtonLooksFollowItsState) {
    Button* b = nullptr;
    Image* img = nullptr;
    Load([&](Scene& s) {
        b = MakeButton(s, "Play", MakeCanvas(s), {0, 0});
        img = b->gameObject().GetComponent<Image>();
    });
    Step(5);
    EXPECT_EQ(img->stateTint(), b->colors.normalColor);
    Mouse(PointerEvent::Phase::Down, {640, 360});
    // Ten frames are given for the looks to settle, and the tint is then compared within 0.01.
    Step(10);
    EXPECT_NEAR(img->stateTint().r, b->colors.pressedColor.r, 0.01f);
    EXPECT_LT(b->visualScale(), 1.0f) << "pressed buttons shrink a little";
    Mouse(PointerEvent::Phase::Up, {640, 360});
    // The pointer is let go first, so the scale has to return to 1 while the tint goes to the
    // disabled color.
    b->interactable = false;
    Step(10);
    EXPECT_NEAR(img->stateTint().a, b->colors.disabledColor.a, 0.01f);
    EXPECT_NEAR(b->visualScale(), 1.0f, 0.01f);
}

}  // namespace
}  // namespace hm::test

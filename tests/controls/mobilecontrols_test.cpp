// The on-screen controls group: the machine button's icon by name, hiding the controls, the
// steering setting choosing the stick or the arrows, and the stick's reading.
#include <gtest/gtest.h>

#include "assets/MachineIcons.h"
#include "uikit/UiKit.h"
#include "controls/MobileControlsUI.h"
#include "controls/SteeringChoice.h"
#include "controls/TouchControls.h"
#include "farming/FarmTypes.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "services/SettingPanel.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

using namespace content::ui;

// Builds a HUD by hand with plain rectangles and images, wires it to the controls group, and
// checks which parts are switched on, which icon is shown and what the stick reads. The steering
// setting lives in PlayerPrefs, outside the scene, so it is wiped before and after each test. A
// test calls build first, since that fills the pointers the checks use, and sets the preference
// beforehand when it needs the stick from the start.
class MobileControls : public test::SceneTest {
protected:
    MobileControlsUI* mc = nullptr;
    SceneObject *stick = nullptr, *pad = nullptr, *work = nullptr, *drop = nullptr, *arrows = nullptr, *pedals = nullptr;
    Image* icon = nullptr;

    void SetUp() override {
        SceneTest::SetUp();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        SceneTest::TearDown();
    }
    // Takes the icon table by value and moves it into the component, so each test can supply its
    // own, an empty one included.
    void build(std::vector<IconImages> icons) {
        Load([&](Scene& s) {
            SceneObject* canvas = MakeCanvas(s, "HUD", 0);
            Transform* c = &canvas->transform();
            // The pad hangs from the canvas, beside the controls group and not within it, so
            // switching the group off does not take the pad along.
            pad = MakeRect(s, c, "TouchPad", Center, {320, 0}, {640, 720});
            SceneObject* group = MakeFill(s, c, "Controls");
            Transform* g = &group->transform();
            stick = &MakeImage(s, g, "Joystick", BottomLeft, {36, 24}, {200, 200}, "joystick_base", Color::white())->gameObject();
            SceneObject* knob = &MakeImage(s, &stick->transform(), "Knob", Center, {0, 0}, {80, 80}, "joystick_knob",
                                           Color::white())->gameObject();
            stick->AddComponent<TouchStick>()->knob = knob;
            arrows = MakeFill(s, g, "Arrows");
            pedals = MakeFill(s, g, "Pedals");
            work = MakeRect(s, g, "Work", BottomRight, {-36, 300}, {92, 92});
            icon = MakeImage(s, &work->transform(), "Icon", Center, {0, 0}, {50, 50}, "circle", Color::white());
            drop = MakeRect(s, g, "Drop", BottomRight, {-36, 200}, {92, 92});
            mc = group->AddComponent<MobileControlsUI>();
            mc->joystick = stick;
            mc->touchPad = pad;
            mc->attack1 = work;
            mc->attack2 = drop;
            auto* choice = group->AddComponent<SteeringChoice>();
            // Only the arrows and the stick take part in the choice. The pedals go to the controls
            // component instead and are shown with either kind of steering.
            choice->arrows = {arrows};
            choice->stick = stick;
            mc->steering = choice;
            mc->pedals = pedals;
            mc->attacksIcons = std::move(icons);
        });
    }
};

TEST_F(MobileControls, TheMachineButtonShowsTheFirstIconOfTheNameOrElseIconZero) {
    const SpritePtr gear = Sprites::Get("gear"), plow = Sprites::Get("arrow_up"), plow2 = Sprites::Get("arrow_down"),
                    seed = Sprites::Get("star");
    build({{"Tractor", gear}, {"Plowing_Machine", plow}, {"Seeding_Machine", seed}, {"Plowing_Machine", plow2}});
    struct Case {
        const char* name;
        SpritePtr shown;
        const char* why;
    } cases[] = {
        {"Seeding_Machine", seed, "a name in the table"},
        {"Plowing_Machine", plow, "two icons of the name: the earlier one"},
        {"Harvestor_Corn", gear, "a name not in the table: icon 0"},
        {"plowing_machine", gear, "names match in case: icon 0"},
        {"", gear, "an empty name: icon 0"},
    };
    for (const Case& c : cases) {
        // Put back to a picture no case expects. The last three cases all expect the gear, so
        // without this a call that did nothing would still pass.
        icon->sprite = Sprites::Get("lock");
        mc->ChangeAttackButtonImage(c.name);
        EXPECT_EQ(icon->sprite, c.shown) << c.why;
    }
}

TEST_F(MobileControls, AnEmptyIconTableLeavesTheIconAsItIs) {
    build({});
    const SpritePtr before = icon->sprite;
    // With an empty table there is no icon 0 to fall back on, so even this ordinary name must
    // change nothing.
    mc->ChangeAttackButtonImage("Tractor");
    EXPECT_EQ(icon->sprite, before);
}

TEST_F(MobileControls, TheGameTableHasAPictureForEveryMachineWithTheBareTractorFirst) {
    const auto& table = content::MachineIcons();
    ASSERT_FALSE(table.empty());
    // Entry 0 is also what an unknown name falls back to, so the order of the table matters here.
    EXPECT_EQ(table[0]._name, "Tractor");
    for (int m = 0; m <= 8; ++m) {
        const std::string name = MachineName(static_cast<MachineType>(m));
        int found = 0;
        // Counts entries that have both the name and a picture. A missing picture gives 0, and a
        // duplicate gives 2, which matters because only the earlier entry of a name is ever shown.
        for (const auto& i : table) found += i._name == name && i._sprite;
        EXPECT_EQ(found, 1) << name;
    }
}

TEST_F(MobileControls, HidingTheControlsKeepsTheTouchPadAndShowingPicksTheSteeringSetting) {
    build({{"Tractor", Sprites::Get("gear")}});
    Step();
    EXPECT_FALSE(stick->activeSelf()) << "arrows by default";
    EXPECT_TRUE(arrows->activeSelf());
    mc->DisableAllControls();
    // activeSelf reads an object's own switch, so this shows that the parts were switched off one
    // by one and not merely hidden by their parent.
    for (SceneObject* o : {stick, work, drop, arrows, pedals}) EXPECT_FALSE(o->activeSelf()) << o->name;
    EXPECT_TRUE(pad->activeSelf()) << "the touch pad stays";

    // Shown again, with the setting as it is now; values other than the stick's mean arrows.
    struct Case {
        int setting;
        bool stickShown;
    } cases[] = {{1, true}, {0, false}, {7, false}, {-1, false}};
    for (const Case& c : cases) {
        // Written just before the controls are shown, so a choice remembered from an earlier case
        // would be caught.
        PlayerPrefs::SetInt(SettingPanel::steeringKey, c.setting);
        mc->ShowControls();
        EXPECT_EQ(stick->activeSelf(), c.stickShown) << c.setting;
        EXPECT_EQ(arrows->activeSelf(), !c.stickShown) << c.setting;
        for (SceneObject* o : {work, drop, pedals}) EXPECT_TRUE(o->activeSelf()) << o->name;
    }
    // The group coming back (a banner let go of the controls) reads the setting too.
    PlayerPrefs::SetInt(SettingPanel::steeringKey, 1);
    // The last case left the arrows up, so the stick appearing now proves that activation alone
    // reads the setting, with no call to ShowControls.
    mc->gameObject().SetActive(false);
    mc->gameObject().SetActive(true);
    EXPECT_TRUE(stick->activeSelf());
}

TEST_F(MobileControls, TheStickReadsTheThumbWithinItsRimPastASmallDeadZone) {
    // Set before building, so that the stick and not the arrows is active when the scene starts.
    PlayerPrefs::SetInt(SettingPanel::steeringKey, 1);
    build({});
    Step();
    auto* st = stick->GetComponent<TouchStick>();
    Vec3 corners[4];
    stick->GetComponent<RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite ones, so their mean is the middle of the base, and half their
    // distance in x is its radius.
    const Vec2 centre = (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;
    const float radius = (corners[2].x - corners[0].x) * 0.5f;
    // Presses at a point and returns the reading at once, with no frame in between. The presses
    // use the same pointer and follow one another without a release.
    auto press = [&](Vec2 at) {
        PointerEventData e;
        e.pointerId = 1;
        e.position = at;
        st->OnPointerDown(e);
        return st->value();
    };
    // Readings are rescaled beyond the dead zone instead of jumping at its edge. The pair 0.54 and
    // 0.5 fits a dead zone of 0.08 of the radius: (0.54 - 0.08) / (1 - 0.08) = 0.5.
    struct Case {
        Vec2 offset;  // of the radius
        Vec2 value;
    } cases[] = {
        {{0.05f, 0.0f}, {0.0f, 0.0f}},   // a resting thumb
        {{0.54f, 0.0f}, {0.5f, 0.0f}},   // half way past the dead zone
        {{-1.0f, 0.0f}, {-1.0f, 0.0f}},  // at the rim
        {{-3.0f, 0.0f}, {-1.0f, 0.0f}},  // far past it: held at the rim
        {{0.0f, 2.0f}, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 v = press(centre + c.offset * radius);
        EXPECT_NEAR(v.x, c.value.x, 0.02f) << c.offset.x << ", " << c.offset.y;
        EXPECT_NEAR(v.y, c.value.y, 0.02f) << c.offset.x << ", " << c.offset.y;
    }
    // The knob follows the thumb, held within the base.
    EXPECT_NEAR(st->knob->GetComponent<RectTransform>()->anchoredPosition().y, radius, 0.5f);
    // The last press left the knob a full radius up, so both the reading and the knob have
    // something to return from.
    st->OnPointerUp({});
    EXPECT_EQ(st->value(), Vec2(0.0f));
    EXPECT_EQ(st->knob->GetComponent<RectTransform>()->anchoredPosition(), Vec2(0.0f));
    // Hidden mid-press, it lets go too.
    press(centre + Vec2(radius, 0));
    // No pointer-up event is sent this time; switching the object off has to end the press by
    // itself, or the stick would keep steering while hidden.
    stick->SetActive(false);
    EXPECT_FALSE(st->held());
    EXPECT_EQ(st->value(), Vec2(0.0f));
}

}  // namespace
}  // namespace hm

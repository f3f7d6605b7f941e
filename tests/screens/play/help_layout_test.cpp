// The help panel with every goal line the levels and the practice farm post (and the line for an
// implement hitched that the level does not want), at each text size,
// on each screen shape and with each device's list of controls: the lines of both texts stay
// in their boxes, the boxes in the card, clear of Close, and the card on the screen. Read from
// the interface's own rectangles and laid-out lines, in canvas units.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/LeveLManager.h"
#include "core/Prompts.h"
#include "farming/Farm_Machinery.h"
#include "farming/scripts/LevelScripts.h"
#include "hud/VHUD_Managera.h"
#include "loaders/LevelData.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/practice/PracticeScene.h"
#include "services/SettingPanel.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool inside(const Box& o, float slack = 0.5f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    bool overlaps(const Box& o) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > 0.5f && std::min(y1, o.y1) - std::max(y0, o.y0) > 0.5f;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ")";
}

// A rectangle in canvas units from the screen's bottom-left.
Box boxOf(const RectTransform& rt, float scale) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    return {c[0].x / scale, c[0].y / scale, c[2].x / scale, c[2].y / scale};
}

// Where a label's lines lie, as it laid them out, in the same units.
Box linesOf(const Text& t, float scale) {
    const RectTransform& rt = *RectTransform::Of(t.gameObject());
    const Box r = boxOf(rt, scale);
    const Rect local = rt.rect(), lines = t.layout().bounds;
    const float k = (r.x1 - r.x0) / local.width;
    return {r.x0 + (lines.xMin() - local.xMin()) * k, r.y0 + (lines.yMin() - local.yMin()) * k,
            r.x0 + (lines.xMax() - local.xMin()) * k, r.y0 + (lines.yMax() - local.yMin()) * k};
}

class HelpLayout : public test::GameSceneTest {
protected:
    void TearDown() override {
        Screen::SetSize(1280, 720);
        Text::SetTextScale(1.0f);
        Input::SetLastDevice(InputDevice::KeysAndMouse);
        GameSceneTest::TearDown();
    }
    // The goal texts (their controls still as {places}) of the practice farm as a new player
    // meets them: each implement hitched, its field done, one carried that works no field left,
    // the farm all done.
    std::set<std::string> practiceGoals() {
        std::set<std::string> out;
        auto* script = FindObjectOfType<Tractor_Tutorial_Script>();
        GameManager* gm = GameManager::instance();
        auto* fm = gm->playerVehicles[0]->GetComponent<Farm_Machinery>();
        auto note = [&] {
            Step(3);
            out.insert(script->goalText(script->currentGoal().text));
        };
        note();
        auto carry = [&](MachineType m) {
            if (fm->isMounted) fm->SwitchMachines(m);  // drops the one on
            fm->SwitchMachines(m);
            note();
        };
        MachineType last = MachineType::Tractor;
        for (int m = static_cast<int>(MachineType::Watering_Machine); m <= static_cast<int>(MachineType::Trolly); ++m) {
            const auto t = static_cast<MachineType>(m);
            carry(t);
            if (Field_Controller* f = script->waitingFor(t)) {
                f->CurrentProgress = 100.0f;
                note();
                if (last != MachineType::Tractor) carry(last);  // its field done before: it fits nothing left
                last = t;
            }
        }
        return out;
    }
};

TEST_F(HelpLayout, EveryGoalLineFitsThePanelAboveCloseAtEveryTextSizeAndScreen) {
    Load([](Scene& s) { content::BuildPracticeScene(s); }, "Gameplay_city");
    Step();
    ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
    Step();
    VHUD_Managera::instance()->controlMessage();
    Step(40);  // past the fields' preparation
    std::set<std::string> goals = practiceGoals();
    ASSERT_GE(goals.size(), 12u) << "the practice farm's hitches, fields done and the rest";
    for (const content::LevelInfo& level : content::LevelData::levels())
        if (level.script) goals.insert(level.script->texts.begin(), level.script->texts.end());
    // What the help says while an implement the level does not want is on, for every pair.
    for (int c = static_cast<int>(MachineType::Watering_Machine); c <= static_cast<int>(MachineType::Trolly); ++c)
        for (int w = static_cast<int>(MachineType::Watering_Machine); w <= static_cast<int>(MachineType::Trolly); ++w)
            if (c != w)
                goals.insert(Farm_Machinery_Parts::UnwantedLine(static_cast<MachineType>(c), static_cast<MachineType>(w)));
    ASSERT_GE(goals.size(), 80u);

    LeveLManager::instance()->OnHelpClick();
    Step(60);  // slid in
    SceneObject* help = scene().Find("PanelsCanvas/HelpPanel", true);
    ASSERT_TRUE(help && help->activeInHierarchy());
    auto* card = scene().Find("PanelsCanvas/HelpPanel/Card", true)->GetComponent<RectTransform>();
    auto* ribbon = scene().Find("PanelsCanvas/HelpPanel/Card/Ribbon", true)->GetComponent<RectTransform>();
    auto* close = scene().Find("PanelsCanvas/HelpPanel/Card/Close", true)->GetComponent<RectTransform>();
    Text* keys = scene().Find("PanelsCanvas/HelpPanel/Card/Keys", true)->GetComponent<Text>();
    Text* tip = scene().Find("PanelsCanvas/HelpPanel/Card/Tip", true)->GetComponent<Text>();
    const Canvas* canvas = scene().Find("PanelsCanvas", true)->GetComponent<Canvas>();

    const struct Shape {
        int w, h;
        const char* name;
    } shapes[] = {{2400, 1080, "2400x1080 phone"}, {1280, 720, "1280x720"}, {800, 480, "800x480 narrow phone"},
                  {1024, 768, "4:3"}};
    const InputDevice devices[] = {InputDevice::KeysAndMouse, InputDevice::Touch, InputDevice::Controller};
    int tallest = 0;
    for (const Shape& sh : shapes)
        for (int size : {SettingPanel::Normal, SettingPanel::Large})
            for (InputDevice device : devices) {
                Screen::SetSize(sh.w, sh.h);
                Text::SetTextScale(SettingPanel::TextScaleFor(size));
                Input::SetLastDevice(device);
                Step(2);  // the canvas and the list of controls follow
                for (const std::string& goal : goals) {
                    const std::string line = "Now: " + prompts::Expand(goal, device);
                    tip->text = line;
                    Step();
                    const std::string where = std::string(sh.name) + (size == SettingPanel::Large ? ", large" : ", normal") +
                                              ", device " + std::to_string(static_cast<int>(device)) + ": " + line;
                    const float k = canvas->scaleFactor();
                    const Vec2 screen = canvas->size();
                    const Box shown{0, 0, screen.x, screen.y}, c = boxOf(*card, k), cl = boxOf(*close, k);
                    EXPECT_TRUE(c.inside(shown)) << where << ": card " << c;
                    EXPECT_TRUE(boxOf(*ribbon, k).inside(shown)) << where << ": ribbon " << boxOf(*ribbon, k);
                    EXPECT_TRUE(cl.inside(c)) << where;
                    for (const Text* t : {keys, tip}) {
                        const Box r = boxOf(*RectTransform::Of(t->gameObject()), k), lines = linesOf(*t, k);
                        const std::string what = where + " [" + t->gameObject().name + "]";
                        EXPECT_TRUE(r.inside(c)) << what << ": box " << r << " card " << c;
                        EXPECT_TRUE(lines.inside(r)) << what << ": lines " << lines << " box " << r;
                        EXPECT_FALSE(r.overlaps(cl)) << what << ": box " << r << " Close " << cl;
                        EXPECT_GT(lines.y0, cl.y1) << what << ": above Close";
                        // However long the goal, no text is drawn smaller than its own size.
                        EXPECT_GE(t->effectiveFontSize(), t->fontSize - 0.01f) << what;
                    }
                    EXPECT_FALSE(boxOf(*RectTransform::Of(keys->gameObject()), k).overlaps(boxOf(*RectTransform::Of(tip->gameObject()), k)))
                        << where;
                    // Where the screen has the room, large text is large.
                    if (screen.y >= 900.0f) {
                        EXPECT_NEAR(tip->effectiveFontSize(), tip->fontSize * Text::textScale(), 0.01f) << where;
                    }
                    tallest = std::max(tallest, tip->layout().lineCount);
                    if (HasFailure()) return;
                }
            }
    EXPECT_GE(tallest, 4) << "some goal took four lines or more";
}

}  // namespace
}  // namespace hm

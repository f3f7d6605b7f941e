// Every level guided from START to its end: while the level wants something driven for, the
// guide names a target, the pointer under the clock shows, the target is marked in the world,
// the arrow over the cab points at that same target and the help panel names the goal. Skipped
// gates are left behind once the next is nearer.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "autopilot/Autopilot.h"
#include "core/Prompts.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScript.h"
#include "guidance/Guide.h"
#include "guidance/PathSystem.h"
#include "hud/GoalHelp.h"
#include "hud/TargetPointer.h"
#include "hud/VHUD_Managera.h"
#include "loaders/LevelData.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace hm {
namespace {

using content::LevelData;

float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

class GuideTest : public test::GameSceneTest {
protected:
    GameManager* gm = nullptr;
    void open(int level) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        Step();
    }
    SceneObject* env() const { return gm->env_Objects[static_cast<size_t>(GameManager::levels)].EnvObject.get(); }
    // The beam, the marker seen from afar, stands over the aim; on the field itself (the rows
    // show) it may go.
    std::string unmarked(const Guide& g) const {
        Transform* aim = g.aim();
        if (g.kind() == Guide::Kind::None) return "no target";
        SceneObject* v = gm->playerVehicles[static_cast<size_t>(GameManager::vehicle)].get();
        // (the guide decided before the frame's last move: a metre's leeway)
        if (g.kind() == Guide::Kind::Field && flat(v->transform().position(), aim->position()) < 21.0f) return "";
        SceneObject* beam = gm->Elemental.get();
        if (!beam || !beam->activeInHierarchy()) return "no beam over the target";
        if (flat(beam->transform().position(), aim->position()) >= 0.5f) return "the beam stands elsewhere";
        // As wide on the screen from afar as from 60 m (up to 240 m): never a hair-thin line.
        const float d = flat(v->transform().position(), aim->position());
        if (d > 61.0f && d < 239.0f && beam->transform().localScale().x * 60.0f < d * 0.98f)
            return "the beam is thin from " + std::to_string(static_cast<int>(d)) + " m";
        return "";
    }
    // The label's letters lie on its plate, and the plate stays clear of the AUTO button (a
    // long name once spilt its last word under the plate).
    std::string spilt(SceneObject* plate, Text* t) const {
        auto box = [](const SceneObject& o) {
            Vec3 c[4];
            RectTransform::Of(o)->GetWorldCorners(c);
            return Rect(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y));
        };
        const Rect p = box(*plate), r = box(t->gameObject()), local = RectTransform::Of(t->gameObject())->rect();
        for (const LaidGlyph& g : t->layout().glyphs) {
            if (g.codepoint == ' ') continue;
            const float x0 = r.x + (g.pen.x - local.x) / local.width * r.width, x1 = x0 + g.advance / local.width * r.width;
            const float y = r.y + (g.pen.y - local.y) / local.height * r.height;
            if (x0 < p.x - 1 || x1 > p.x + p.width + 1 || y < p.y - 1 || y > p.y + p.height + 1)
                return "'" + t->text + "' runs off its plate";
        }
        if (SceneObject* a = scene().Find("HUD/Auto", true); a && a->activeInHierarchy()) {
            const Rect b = box(*a);
            if (p.x < b.x + b.width && b.x < p.x + p.width && p.y < b.y + b.height && b.y < p.y + p.height)
                return "'" + t->text + "' lies on the AUTO button";
        }
        return "";
    }
    // The pointer's label names the target: a place, or a gate's number.
    static std::string unnamed(const Guide& g) {
        if (g.kind() == Guide::Kind::Gate) return g.gate() > 0 && g.gate() <= g.gates() ? "" : "a gate with no number";
        return g.place().empty() ? "a target with no name" : "";
    }
};

class EveryLevelGuided : public GuideTest, public ::testing::WithParamInterface<int> {};

// The autopilot plays the level; each frame the level runs, the guidance is checked as a player
// would see it.
TEST_P(EveryLevelGuided, FromStartToEndEveryTargetIsMarkedPointedAtAndNamed) {
    ASSERT_TRUE(LevelData::loaded() || LevelData::Load(LevelData::DefaultPath(), nullptr));
    const int level = GetParam();
    Autopilot::fromStart = true;
    open(level);
    auto* script = FindObjectOfType<LevelScriptBase>();
    auto* pointer = FindObjectOfType<TargetPointer>();
    Guide* guide = Guide::instance();
    ASSERT_TRUE(script && pointer && guide);
    SceneObject* disc = scene().Find("HUD/TargetPointer", true);
    SceneObject* label = scene().Find("HUD/TargetLabel", true);
    ASSERT_TRUE(disc && label);
    Text* labelText = label->transform().Find("Text")->gameObject().GetComponent<Text>();
    std::set<std::string> names;  // every target named, in the order of the alphabet
    int gap = 0, worstGap = 0, checked = 0, awayFor = 0;
    std::map<Guide::Kind, int> kinds;
    std::string fault;
    for (int i = 0; i < 60 * 600 && std::string(LeveLManager::Outcome()) == "running" && fault.empty(); ++i) {
        Step();
        if (Time::timeScale() <= 0.0f) continue;
        const ScriptGoal goal = script->currentGoal();
        if (goal.finished) continue;
        ++checked;
        const std::string at = "frame " + std::to_string(Time::frameCount()) + ": ";
        // The help panel names the goal now.
        if (goal.text < 0 || goal.text >= static_cast<int>(script->Objectives_Text.size()))
            fault = at + "the goal has no text";
        else if (GoalHelp::Line("") != "Now: " + prompts::Expand(script->Objectives_Text[static_cast<size_t>(goal.text)]))
            fault = at + "the help says '" + GoalHelp::Line("") + "'";
        if (!guide->aim()) {
            worstGap = std::max(worstGap, ++gap);
            continue;
        }
        gap = 0;
        kinds[guide->kind()] += 1;
        if (!disc->activeSelf()) fault = at + "no pointer";
        if (const std::string m = unmarked(*guide); !m.empty()) fault = at + m + " (" + guide->place() + ")";
        if (const std::string m = unnamed(*guide); !m.empty()) fault = at + m;
        // Shown with the distance while no banner is up (one would take its place).
        bool banner = false;
        for (auto& m : VHUD_Managera::instance()->banners) banner |= m.mainObject && m.mainObject->activeInHierarchy();
        if (!banner) {
            if (!label->activeInHierarchy()) fault = at + "no label under the pointer";
            else if (labelText->text.find(" m") == std::string::npos) fault = at + "the label says '" + labelText->text + "'";
            else if (const std::string m = spilt(label, labelText); !m.empty()) fault = at + m;
        }
        names.insert(guide->kind() == Guide::Kind::Gate ? guide->place() + " (gates)" : guide->place());
        // The arrow over the cab points where the pointer does (a hitch that turns the
        // vehicle about may leave it behind for the frame it happens).
        bool away = false;
        if (SceneObject* a = guide->arrow(); a && a->activeInHierarchy()) {
            const Vec3 to = guide->aim()->position() - a->transform().position();
            const Vec3 f = a->transform().forward();
            away = glm::length(Vec2(to.x, to.z)) > 6.0f &&
                   glm::dot(glm::normalize(Vec2(f.x, f.z)), glm::normalize(Vec2(to.x, to.z))) < 0.98f;
        }
        awayFor = away ? awayFor + 1 : 0;
        if (awayFor > 1) fault = at + "the arrow points away from the aim";
    }
    Autopilot::fromStart = false;
    EXPECT_EQ(fault, "");
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    EXPECT_GT(checked, 600);
    // Hand-overs (a step met, a vehicle switched) may leave a frame or two without a target.
    EXPECT_LE(worstGap, 10) << "frames in a row with nothing to head for";
    EXPECT_GT(kinds.size(), 0u);
    std::string said;
    for (const std::string& n : names) said += "'" + n + "' ";
    RecordProperty("targets", said);
    // The places the play-testers could not find are named as the banners call them.
    static const std::map<int, std::vector<std::string>> kPlaces = {
        {4, {"Farm shop (gates)", "Farm shop"}}, {15, {"Farm shop (gates)", "Farm shop"}},
        {5, {"Yard gate", "Spraying Machine", "Field gate"}}, {16, {"Yard gate", "Spraying Machine", "Field gate"}},
        {6, {"Corn field", "Trolley", "Silo", "Yard"}}, {7, {"Trolley", "Loading bay", "City market"}},
        {9, {"Animal pens", "City market"}}, {18, {"Grain store", "City market"}}, {20, {"Animal pens", "City market"}},
        {8, {"Farm (gates)"}}, {10, {"Farm (gates)"}}, {19, {"Farm (gates)"}}, {21, {"Farm (gates)"}},
        {11, {"Clearing Machine", "Field gate", "Wheat field"}}};
    if (auto it = kPlaces.find(level); it != kPlaces.end())
        for (const std::string& place : it->second) EXPECT_TRUE(names.count(place)) << "'" << place << "' never named; named: " << said;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelGuided, ::testing::Range(0, LevelData::kLevels),
                         [](const auto& info) { return "Index" + std::to_string(info.param); });

// Level index 4: once the field is sprayed the route to the shop shows its gates, then the shop
// itself carries the beam; a patch sprayed on the way out does not end that route.
TEST_F(GuideTest, AfterTheSprayedFieldTheGatesAndThenTheShopAreTheTarget) {
    Autopilot::fromStart = true;
    open(4);
    auto* script = FindObjectOfType<LevelScriptBase>();
    Guide* guide = Guide::instance();
    std::vector<Guide::Kind> after;  // kinds after the field step, each change once
    for (int i = 0; i < 60 * 190 && std::string(LeveLManager::Outcome()) == "running"; ++i) {
        Step();
        if (script->Objectives.size() < 3 || !script->Objectives[1] || script->Objectives[2]) continue;
        if (after.empty() || after.back() != guide->kind()) after.push_back(guide->kind());
    }
    Autopilot::fromStart = false;
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), Guide::Kind::Gate) << "the shop's route shows at once";
    EXPECT_EQ(after.back(), Guide::Kind::Spot) << "and ends at the shop";
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
}

// Past a gate it missed, once nearer the next gate than the missed one is, the route goes on
// from the next: nothing points back. Before the gate, or beside it, nothing is skipped.
TEST_F(GuideTest, AGateDrivenPastIsLeftBehindOnceTheNextIsNearer) {
    open(8);  // the road to town: gates from the start
    ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
    Step();
    if (VHUD_Managera* hud = VHUD_Managera::instance()) hud->controlMessage();
    SceneObject* tractor = gm->playerVehicles[0].get();
    auto* ps = tractor->GetComponent<PathSystem>();
    const int first = PathSystem::currpoint;
    ASSERT_LT(first + 2, PathSystem::temp);
    const Vec3 a = ps->waypoints[static_cast<size_t>(first)]->position();
    const Vec3 b = ps->waypoints[static_cast<size_t>(first + 1)]->position();
    const Vec3 along = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
    const Vec3 side(along.z, 0, -along.x);
    struct Case {
        float ahead, aside;  // metres from gate `first` along the way to the next, and across
        bool skipped;
        const char* where;
    } cases[] = {{-12, 0, false, "before the gate"},
                 {-2, 14, false, "beside the gate, not yet past"},
                 {2, 14, false, "just past and wide: the next is no nearer yet"},
                 {12, 12, true, "well past the gate, off to the side"}};
    for (const Case& c : cases) {
        PathSystem::currpoint = first;
        ps->waypoints[static_cast<size_t>(first)]->gameObject().SetActive(true);
        ps->waypoints[static_cast<size_t>(first + 1)]->gameObject().SetActive(false);
        const Vec3 at = a + along * c.ahead + side * c.aside + Vec3(0, 0.3f, 0);
        tractor->transform().SetPositionAndRotation(at, QuatFromEuler({0, std::atan2(along.x, along.z) * 57.29578f, 0}));
        Step(2);
        EXPECT_EQ(PathSystem::currpoint, first + (c.skipped ? 1 : 0)) << c.where;
        Guide* guide = Guide::instance();
        ASSERT_TRUE(guide->aim()) << c.where;
        EXPECT_EQ(guide->aim(), ps->waypoints[static_cast<size_t>(PathSystem::currpoint)].get()) << c.where;
        if (c.skipped) {
            EXPECT_FALSE(ps->waypoints[static_cast<size_t>(first)]->gameObject().activeSelf()) << c.where;
            EXPECT_TRUE(ps->waypoints[static_cast<size_t>(first + 1)]->gameObject().activeSelf()) << c.where;
            // The next gate lies ahead: no card asks to turn back.
            EXPECT_EQ(FindObjectOfType<TargetPointer>()->shownTurn(), 0) << c.where;
        }
    }
}

// The last gate before the field gives way once the player is past it (the way the route comes
// in) and nearer the field than the gate is: nothing pulls them back off it. Driving up to it,
// it stays; on the way home the last gate is the goal itself and stays until driven through.
TEST_F(GuideTest, TheLastGateGivesWayToTheFieldBeyondItButNotOnTheWayHome) {
    struct Case {
        int level;
        bool past;  // past the gate and toward what it leads to, or still driving up to it
        bool left;
        const char* where;
        bool onField = false;  // on the field's patch least far along the way in, short of the gate
    } cases[] = {{0, false, false, "driving up to the field's last gate"},
                 {0, true, true, "past the field's last gate, nearer the field"},
                 {8, true, false, "past the last gate home, which is the goal"},
                 {11, false, true, "onto the field beside its gate, not through it", true},
                 {0, false, true, "onto the field beside its gate, not through it", true}};
    for (const Case& c : cases) {
        open(c.level);
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
        SceneObject* tractor = gm->playerVehicles[0].get();
        if (c.level == 0 || c.level == 11) {
            tractor->GetComponent<Farm_Machinery>()->SwitchMachines(MachineType::Plaining_Machine);
            Step(3);
        }
        auto* ps = tractor->GetComponent<PathSystem>();
        const int last = PathSystem::temp - 1;
        ASSERT_GT(last, 0) << c.where;
        for (int i = 0; i <= last; ++i) ps->waypoints[static_cast<size_t>(i)]->gameObject().SetActive(i == last);
        PathSystem::currpoint = last;
        Step();
        Guide* guide = Guide::instance();
        ASSERT_EQ(guide->kind(), Guide::Kind::Gate) << c.where;
        const Vec3 gate = ps->waypoints[static_cast<size_t>(last)]->position();
        const Vec3 prev = ps->waypoints[static_cast<size_t>(last - 1)]->position();
        const Vec3 in = glm::normalize(Vec3(gate.x - prev.x, 0, gate.z - prev.z));
        auto* script = FindObjectOfType<LevelScriptBase>();
        const ScriptGoal goal = script->currentGoal();
        Vec3 toward = in;
        if (Field_Controller* f = goal.field.get()) {
            const Vec3 mid = f->transform().position();
            toward = glm::normalize(Vec3(mid.x - gate.x, 0, mid.z - gate.z));
        }
        // Past: a few metres on along the way in and 12 toward the field; short of it: 8 before.
        Vec3 at = c.past ? gate + in * 3.0f + toward * 12.0f : gate - in * 8.0f;
        if (c.onField) {
            // (where the gates lead to the field's gate spot, the goal names the spot)
            Field_Controller* f = goal.field ? goal.field.get() : FindObjectOfType<Field_Controller>();
            ASSERT_TRUE(f) << c.where;
            float least = 1e9f;
            for (int i = 0; i < f->transform().childCount(); ++i) {
                const Vec3 p = f->transform().GetChild(i)->position();
                if (const float along = glm::dot(p - gate, in); along < least) least = along, at = p;
            }
            ASSERT_LT(glm::dot(at - gate, in), 0.0f) << c.where << ": the field has no patch short of its gate";
        }
        tractor->transform().SetPositionAndRotation(at + Vec3(0, 0.3f, 0),
                                                    QuatFromEuler({0, std::atan2(toward.x, toward.z) * 57.29578f, 0}));
        Step(2);
        EXPECT_EQ(PathSystem::currpoint, c.left ? last + 1 : last) << c.where;
        if (c.left) {
            EXPECT_EQ(guide->kind(), Guide::Kind::Field) << c.where;
            EXPECT_FALSE(ps->waypoints[static_cast<size_t>(last)]->gameObject().activeSelf()) << c.where;
        } else {
            EXPECT_EQ(guide->aim(), ps->waypoints[static_cast<size_t>(last)].get()) << c.where;
        }
        EXPECT_STREQ(LeveLManager::Outcome(), "running") << c.where;
    }
}

// No gate of a level's route stands on a field: a standing crop hides its ring (one at the
// edge of the ripe wheat was found only with AUTO).
TEST_F(GuideTest, NoGateStandsOnAField) {
    for (int level = 0; level < LevelData::kLevels; ++level) {
        if (PathSystem::TractorGroupFor(level) < 0) continue;  // the harvesters' levels
        open(level);
        auto* ps = gm->playerVehicles[0]->GetComponent<PathSystem>();
        ASSERT_TRUE(ps) << level;
        for (int i = 0; i < PathSystem::temp && i < static_cast<int>(ps->waypoints.size()); ++i) {
            Transform* gate = ps->waypoints[static_cast<size_t>(i)].get();
            ASSERT_TRUE(gate) << "level " << level << ": gate " << i + 1;
            const Vec3 at = gate->position();
            for (Field_Controller* f : scene().FindObjectsOfType<Field_Controller>())
                if (f->gameObject().activeInHierarchy())
                    EXPECT_FALSE(f->covers(at)) << "level " << level << ": gate " << i + 1 << " of " << PathSystem::temp
                                                << " stands on " << f->gameObject().name;
        }
    }
}

}  // namespace
}  // namespace hm

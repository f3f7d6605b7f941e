// A level with two fields to work (level index 14 waters the wheat field and the north wheat
// field beside it; the step is met once both have 47 %): the pill names the field its figures
// are of, a field met while the other waits is told at once (Done, the chime, the machines'
// note) before the pill counts the other, the work on either field counts and shows while the
// player is on it, the guide aims at the nearest patch still to do of that field, and each field
// has its name board.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <unordered_map>

#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/scripts/LevelScript.h"
#include "guidance/Guide.h"
#include "guidance/PathSystem.h"
#include "hud/FieldProgress.h"
#include "hud/GoalHelp.h"
#include "hud/HudNote.h"
#include "hud/VHUD_Managera.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "support/VoiceLog.h"

namespace hm {
namespace {

using test::VoiceLog;

constexpr int kWateringLevel = 14;

class TwoFields : public test::GameSceneTest {
public:  // the cases' steps take the fixture
    GameManager* gm = nullptr;
    LevelScriptBase* script = nullptr;
    Field_Controller* wheat = nullptr;
    Field_Controller* north = nullptr;
    Text* name = nullptr;     // the pill's name line
    Text* figures = nullptr;  // its figures
    std::vector<VoiceLog::Entry> voices;
    std::unordered_map<AudioBackend::Voice, size_t> voiceIndex;

    void SetUp() override {
        GameSceneTest::SetUp();
        AudioEngine::Reset();
        AudioEngine::Install(std::make_unique<VoiceLog>(&voices, &voiceIndex));
        AudioListener::setPause(false);
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        AudioEngine::Reset();
    }
    SceneObject* tractor() const { return gm->playerVehicles[0].get(); }
    // The level started, its implement hitched (on this level the water tank) and the route to the fields behind: what is
    // watered from here on is only what the case waters (the tank's switch is off).
    void open(int level = kWateringLevel) {
        gm = LoadGame(level);
        ASSERT_TRUE(gm);
        Step();
        ASSERT_TRUE(Input::Click("PanelsCanvas/MissionPanel/Card/Ok"));
        Step();
        VHUD_Managera::instance()->controlMessage();
        Step(40);  // the fields take their starting states
        auto* fm = tractor()->GetComponent<Farm_Machinery>();
        script = FindObjectOfType<LevelScriptBase>();
        ASSERT_TRUE(script);
        fm->SwitchMachines(script->currentGoal().machine);
        Step(3);
        VHUD_Managera::instance()->controlMessage();
        if (fm->isReady) gm->ActivateMachine();
        Step();
        ASSERT_FALSE(fm->isReady);
        auto* ps = tractor()->GetComponent<PathSystem>();
        for (int i = PathSystem::currpoint; i < PathSystem::temp; ++i)
            ps->waypoints[static_cast<size_t>(i)]->gameObject().SetActive(false);
        PathSystem::currpoint = PathSystem::temp;
        ps->Arrow->SetActive(false);
        wheat = script->_wheatField.get();
        north = script->_cornField.get();
        SceneObject* pill = scene().Find("HUD/FieldProgress", true);
        ASSERT_TRUE(pill);
        name = pill->transform().Find("Field")->gameObject().GetComponent<Text>();
        figures = pill->transform().Find("Text")->gameObject().GetComponent<Text>();
        ASSERT_TRUE(name && figures);
    }
    static std::vector<Crop_Entities*> patches(Field_Controller* f) {
        std::vector<Crop_Entities*> out;
        for (int i = 0; i < f->transform().childCount(); ++i)
            if (auto* c = f->transform().GetChild(i)->gameObject().GetComponent<Crop_Entities>()) out.push_back(c);
        return out;
    }
    // Waters `n` patches of `f` as the tank does, the first still to do in row order.
    static void water(Field_Controller* f, int n) {
        for (Crop_Entities* c : patches(f))
            if (n > 0 && !c->Interacted) {
                c->ChangeCondition();
                --n;
            }
    }
    // The tractor stood on patch `i` of `f` (or on a spot), facing along the rows.
    void standOn(Field_Controller* f, int i = 20) { standAt(patches(f)[static_cast<size_t>(i)]->transform().position()); }
    void standAt(const Vec3& p) {
        tractor()->transform().SetPositionAndRotation({p.x, 0.3f, p.z}, QuatFromEuler({0, 90, 0}));
        Step(2);
    }
    int chimes(size_t from) const {
        int n = 0;
        for (size_t i = from; i < voices.size(); ++i) n += voices[i].clip == "TaskComplete" ? 1 : 0;
        return n;
    }
    std::string note() const { return VHUD_Managera::instance()->note->shown(); }
};

// What the pill says as two fields are worked, moment by moment, in either order: each field
// has 40 patches, 2.5 % each, and 19 of them meet the 47 %.
TEST_F(TwoFields, ThePillNamesItsFieldAndTellsAFieldMetBeforeItCountsTheOther) {
    struct Moment {
        const char* what;
        std::function<void(TwoFields&)> act;
        const char* name;
        const char* figures;
        const char* note;  // what the machines' note says anew in the moment ("" nothing)
        int chimes;        // task chimes heard in the moment
        int coins;         // paid in the moment
    };
    struct Order {
        const char* what;
        std::vector<Moment> moments;
    } orders[] = {
        {"the wheat field first",
         {
             {"on field A, 6 patches", [](TwoFields& t) { t.standOn(t.wheat); water(t.wheat, 6); Step(); }, "Wheat", "15% / 47%", "", 0, 0},
             {"on field B, 4 patches", [](TwoFields& t) { t.standOn(t.north); water(t.north, 4); Step(); }, "North", "10% / 47%", "", 0, 0},
             {"back on field A: its work kept", [](TwoFields& t) { t.standOn(t.wheat); }, "Wheat", "15% / 47%", "", 0, 0},
             {"A done, the same frame", [](TwoFields& t) { water(t.wheat, 13); Step(); }, "Wheat", "Done",
              "Wheat field done: now the north wheat field", 1, 0},
             {"A done, a second on", [](TwoFields&) { Step(60); }, "Wheat", "Done", "", 0, 0},
             {"after the moment: B's own figures", [](TwoFields&) { Step(100); }, "North", "10% / 47%", "", 0, 0},
             {"both done", [](TwoFields& t) { t.standOn(t.north); water(t.north, 15); Step(); }, "North", "Done", "", 1, 100},
         }},
        {"the north field first",
         {
             {"on field B, 19 patches: B done", [](TwoFields& t) { t.standOn(t.north); water(t.north, 19); Step(); }, "North", "Done",
              "North wheat field done: now the wheat field", 1, 0},
             {"after the moment: A's own figures", [](TwoFields&) { Step(160); }, "Wheat", "0% / 47%", "", 0, 0},
             {"on field A, 8 patches", [](TwoFields& t) { t.standOn(t.wheat); water(t.wheat, 8); Step(); }, "Wheat", "20% / 47%", "", 0, 0},
             {"both done", [](TwoFields& t) { water(t.wheat, 11); Step(); }, "Wheat", "Done", "", 1, 100},
         }},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.what);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_TRUE(name->gameObject().activeSelf()) << "two fields to work: the pill names its field";
        for (const Moment& m : order.moments) {
            SCOPED_TRACE(m.what);
            const size_t heard = voices.size();
            const int coins = PlayerPrefs::GetInt("money");
            VHUD_Managera::instance()->note->Show("-");  // what the last moment said: no news
            m.act(*this);
            EXPECT_EQ(name->text, m.name);
            EXPECT_EQ(figures->text, m.figures);
            EXPECT_EQ(note(), *m.note ? m.note : "-");
            EXPECT_EQ(chimes(heard), m.chimes);
            EXPECT_EQ(PlayerPrefs::GetInt("money") - coins, m.coins) << "a field met alone pays nothing: the step wants both";
        }
        EXPECT_TRUE(script->Objectives[1]);
        Step(90);
        EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    }
}

// A level with one field keeps its pill as it was: no name line, the figures in the middle.
TEST_F(TwoFields, AOneFieldLevelsPillNamesNothing) {
    ASSERT_NO_FATAL_FAILURE(open(13));
    SceneObject* pill = scene().Find("HUD/FieldProgress", true);
    EXPECT_TRUE(pill->activeSelf());
    EXPECT_FALSE(name->gameObject().activeSelf());
    EXPECT_EQ(figures->text, "0% / 47%");
    EXPECT_FLOAT_EQ(RectTransform::Of(figures->gameObject())->anchoredPosition().y, 0.0f);
    EXPECT_FALSE(scene().Find("Levels/Level 14/WheatFieldSign", true)) << "one field needs no board";
}

// Where the player stands, the guide aims at the nearest patch still to do of the field they
// work, and the pointer's label and HELP say that field. The patches round each spot are
// watered first, so the nearest one to do is not merely the one under the tractor.
TEST_F(TwoFields, TheGuideAimsAtTheNearestPatchStillToDoOfTheFieldThePlayerWorks) {
    ASSERT_NO_FATAL_FAILURE(open());
    for (Field_Controller* f : {wheat, north})
        for (Crop_Entities* c : patches(f))
            if (glm::distance(c->transform().position(), patches(f)[20]->transform().position()) < 7.0f) c->ChangeCondition();
    ASSERT_LT(wheat->CurrentProgress, 47.0f);
    const Vec3 between = (wheat->transform().position() + north->transform().position()) * 0.5f;
    struct Place {
        const char* what;
        std::function<void(TwoFields&)> go;
        bool wheatDone;  // the wheat field met first
        bool onNorth;    // the field aimed at
    } places[] = {
        {"on the wheat field", [](TwoFields& t) { t.standOn(t.wheat); }, false, false},
        {"on the north field, the wheat field still short", [](TwoFields& t) { t.standOn(t.north); }, false, true},
        {"on the grass between, the north field last stood on", [&](TwoFields& t) { t.standAt(between); }, false, true},
        {"back on the wheat field", [](TwoFields& t) { t.standOn(t.wheat, 3); }, false, false},
        {"on the grass between, the wheat field last stood on", [&](TwoFields& t) { t.standAt(between); }, false, false},
        // (the pill's "Done" for the wheat field lasts its moment)
        {"on the wheat field once it is met", [](TwoFields& t) { t.standOn(t.wheat); Step(160); }, true, true},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        if (p.wheatDone)
            while (wheat->CurrentProgress < 47.0f) water(wheat, 1);
        p.go(*this);
        Field_Controller* f = p.onNorth ? north : wheat;
        const Vec3 at = tractor()->transform().position();
        Crop_Entities* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Crop_Entities* c : patches(f)) {
            const Vec3 q = c->transform().position();
            const float d = glm::length(Vec2(q.x - at.x, q.z - at.z));
            if (!c->Interacted && d < best) best = d, nearest = c;
        }
        ASSERT_TRUE(nearest);
        const Guide* guide = Guide::instance();
        ASSERT_EQ(guide->kind(), Guide::Kind::Field);
        EXPECT_EQ(guide->aim(), &nearest->transform());
        EXPECT_EQ(guide->place(), p.onNorth ? "North wheat field" : "Wheat field");
        EXPECT_EQ(GoalHelp::Line("tip"), p.onNorth ? "Now: Water 47% of the north wheat field too" : "Now: Water 47% of the wheat field");
        EXPECT_EQ(name->text, p.onNorth ? "North" : "Wheat");
    }
}

// Each field of the two has a board at its edge with the name the pointer gives it, outside
// the patches (a field's children are its patches) and off the rows.
TEST_F(TwoFields, EachFieldHasItsNameBoardAtItsEdge) {
    ASSERT_NO_FATAL_FAILURE(open());
    for (Field_Controller* f : {wheat, north}) {
        SCOPED_TRACE(f->gameObject().name);
        SceneObject* sign = scene().Find("Levels/Level 15/" + f->gameObject().name + "Sign", true);
        ASSERT_TRUE(sign);
        EXPECT_TRUE(sign->activeInHierarchy());
        const Vec3 at = sign->transform().position();
        EXPECT_FALSE(f->covers(at)) << "beside the field, not on it";
        float nearest = std::numeric_limits<float>::max();
        for (Crop_Entities* c : patches(f)) nearest = std::min(nearest, glm::distance(c->transform().position(), at));
        EXPECT_LT(nearest, 10.0f) << "at its edge";
        // Nearer its own field than the other.
        Field_Controller* other = f == wheat ? north : wheat;
        for (Crop_Entities* c : patches(other)) EXPECT_GT(glm::distance(c->transform().position(), at), nearest);
        auto* face = sign->transform().Find("Face")->gameObject().GetComponent<MeshRenderer>();
        ASSERT_TRUE(face && face->sharedMaterial());
        const TexturePtr tex = face->sharedMaterial()->mainTexture();
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->name, "Sign " + Guide::PlaceName(f->gameObject().name));
        // The name is painted across the board's middle, dark on light, and the rim left clear.
        int letters = 0, left = tex->width(), right = 0;
        for (int y = tex->height() / 4; y < tex->height() * 3 / 4; ++y)
            for (int x = 0; x < tex->width(); ++x)
                if (tex->GetPixel(x, y).r < 0.5f && x > 20 && x < tex->width() - 20) {
                    ++letters;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(letters, tex->width() * tex->height() / 40) << "letters on the board";
        EXPECT_LT(left, tex->width() / 3);
        EXPECT_GT(right, tex->width() * 2 / 3) << "the name runs across the board";
        EXPECT_GT(tex->GetPixel(tex->width() / 2, tex->height() - 30).r, 0.8f) << "light board over the letters";
    }
}

}  // namespace
}  // namespace hm

// Every menu screen on a desktop window and on phone screens: no control is cut off, each is
// big enough for a thumb and carries a label a player reads; every button is heard and the
// music plays.
#include "screens/FrontendFixture.h"

#include <functional>

#include "assets/Sounds.h"
#include "platform/audio/AudioEngine.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/VoiceLog.h"

namespace hm {
namespace {

struct Size {
    int w, h;
    const char* name;
};
// The shapes run from 4:3 (1.33) through 16:9 (1.78) and the phone (2.22) to the widest (2.33), so
// both narrow and wide layouts are covered.
const Size kSizes[] = {{1280, 720, "1280x720"}, {2400, 1080, "2400x1080 phone"}, {1024, 768, "4:3"},
                       {2520, 1080, "21:9"}};

class Looks : public test::FrontendTest {
protected:
    // The screen size is static, so without this the last size tried would carry over into later
    // tests.
    void TearDown() override {
        Screen::SetSize(1280, 720);
        FrontendTest::TearDown();
    }
    // Checks every usable button of the scene as it stands.
    void checkButtons(const std::string& state) {
        // Screen pixels per reference pixel, used to turn a button's height back into reference
        // pixels. The height check divides by the smaller of this and the plain width ratio, so a
        // screen narrow for its height is measured by its width.
        const float scale = Canvas::ScaleFor(Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())),
                                             {Canvas::kReferenceWidth, Canvas::kReferenceHeight}, 1.0f);
        // Counted so that a screen with no usable button fails instead of passing with nothing
        // checked.
        int checked = 0;
        for (Button* b : scene().FindObjectsOfType<Button>()) {
            if (!b->gameObject().activeInHierarchy() || !b->IsInteractable()) continue;
            const std::string where = state + ": " + b->gameObject().name;
            Vec3 c[4];
            // Corner 0 is the bottom left and corner 2 the top right, so these two are enough to
            // compare with the screen's edges. One pixel of slack on each side absorbs rounding.
            b->gameObject().GetComponent<RectTransform>()->GetWorldCorners(c);
            EXPECT_GE(c[0].x, -1.0f) << where;
            EXPECT_GE(c[0].y, -1.0f) << where;
            EXPECT_LE(c[2].x, Screen::width() + 1.0f) << where;
            EXPECT_LE(c[2].y, Screen::height() + 1.0f) << where;
            // At least 60 reference pixels tall: about 6 mm on a phone.
            EXPECT_GE((c[2].y - c[0].y) / std::min(scale, Screen::width() / Canvas::kReferenceWidth), 59.0f) << where;
            // A missing, hidden or empty text does not count as a label; the null check lets the
            // results of lookups be passed straight in.
            auto reads = [](const Text* t) { return t && t->gameObject().activeInHierarchy() && !t->text.empty(); };
            bool labelled = false;
            for (Text* t : b->gameObject().GetComponentsInChildren<Text>()) labelled |= reads(t);
            // A round icon button of a settings row carries its words beside it, as "<name>Label".
            if (Transform* parent = b->transform().parent())
                if (Transform* beside = parent->Find(b->gameObject().name + "Label"))
                    labelled |= reads(beside->gameObject().GetComponent<Text>());
            EXPECT_TRUE(labelled) << where << " has no label";
            ++checked;
        }
        EXPECT_GT(checked, 0) << state;
    }
};

// Walks through the menus once per screen size in the order a player meets them. Each check sees
// only what is open at that moment, so the presses between the checks matter as much as the
// checks.
TEST_F(Looks, EveryMenuScreenFitsEachScreenSize) {
    for (const Size& sz : kSizes) {
        SCOPED_TRACE(sz.name);
        // The size is set before any scene opens, so each scene is laid out for it from the start.
        Screen::SetSize(sz.w, sz.h);
        // Wiping the store and the statics brings the terms and the daily reward back for every
        // size; the previous pass has already been through them.
        PlayerPrefs::DeleteAll();
        resetStatics();
        Open("Splash");
        checkButtons("terms");

        // Each screen once its panels have slid in.
        Open("MainMenu");
        // Panels arrive by sliding, and a button measured on the way could still lie outside the
        // screen.
        SlideIn();
        checkButtons("daily reward");
        press("Canvas/DailyRewardPanel/Card/Back");
        checkButtons("main menu");
        press("Settings");
        SlideIn();
        checkButtons("settings");
        press("Canvas/SettingsDialog/Card/Close");
        press("Exit");
        SlideIn();
        checkButtons("exit dialog");

        // All 22 levels unlocked make every level button usable, and checkButtons skips those that
        // are not.
        PlayerPrefs::SetInt("unlockedlevel", 22);
        Open("VehicalSelection");
        // The arrow at the end of each pass moves on to the next vehicle, which keeps v in step
        // with the scheme panel on show.
        for (int v = 0; v < 3; ++v) {
            SlideIn();
            checkButtons("garage " + std::to_string(v));
            press("Canvas/Schemes" + std::to_string(v) + "/Camouflage");
            checkButtons("garage preview " + std::to_string(v));
            press("Canvas/NextVehicle/Arrow");
        }

        Open("Level Selection");
        checkButtons("farms");
        press("Corn Farm");
        SlideIn();
        checkButtons("corn levels");
        press("Canvas/LevelPanel1/Back");
        press("Wheat Farm");
        SlideIn();
        checkButtons("wheat levels");
    }
}

class Sounds : public test::FrontendTest {
protected:
    // The installed VoiceLog is given pointers to these two members and writes what is played into
    // them, so they have to outlive it.
    std::vector<test::VoiceLog::Entry> voices;
    std::unordered_map<AudioBackend::Voice, size_t> voiceIndex;
    // The log is installed after the base set-up and before a test opens a scene, so sounds from
    // the scene's start are recorded too.
    void SetUp() override {
        FrontendTest::SetUp();
        AudioEngine::Reset();
        AudioEngine::Install(std::make_unique<test::VoiceLog>(&voices, &voiceIndex));
    }
    // The scene is taken down first, while the engine it plays through is still set up; only then
    // is the engine reset.
    void TearDown() override {
        FrontendTest::TearDown();
        AudioEngine::Reset();
    }
    // Builds the path from the root down by putting each parent in front, as in
    // "Canvas/DailyRewardPanel/Card/Back". The full path is needed because short names such as
    // Back occur on several screens.
    static std::string pathOf(const SceneObject& o) {
        std::string p = o.name;
        for (Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
        return p;
    }
};

// Each screen as a player finds it, set up from a fresh store.
struct Screenful {
    const char* name;
    std::function<void()> open;
};

TEST_F(Sounds, EveryUsableMenuButtonIsHeard) {
    // Returns a function that rebuilds a screen from nothing, so it can be run again before each
    // press. scene and then are captured by value, since the parameters are gone by the time it
    // runs.
    auto fresh = [this](const std::string& scene, std::function<void()> then = {}) {
        return [this, scene, then] {
            PlayerPrefs::DeleteAll();
            resetStatics();
            // Written after the wipe, which would otherwise remove them; 22 levels make both farms
            // usable.
            PlayerPrefs::SetInt("money", 5000);
            PlayerPrefs::SetInt("unlockedlevel", 22);
            Open(scene);
            if (then) then();
        };
    };
    const Screenful screens[] = {
        {"terms", fresh("Splash")},
        {"daily reward", fresh("MainMenu")},
        {"main menu", fresh("MainMenu", [] { press("Canvas/DailyRewardPanel/Card/Back"); })},
        {"settings", fresh("MainMenu", [] { press("Canvas/DailyRewardPanel/Card/Back"), press("Settings"); })},
        {"exit dialog", fresh("MainMenu", [] { press("Canvas/DailyRewardPanel/Card/Back"), press("Exit"); })},
        {"garage", fresh("VehicalSelection")},
        {"garage preview", fresh("VehicalSelection", [] { press("Canvas/Schemes0/Camouflage"); })},
        {"farms", fresh("Level Selection")},
        {"corn levels", fresh("Level Selection", [] { press("Corn Farm"); })},
        {"wheat levels", fresh("Level Selection", [] { press("Wheat Farm"); })},
    };
    for (const Screenful& sc : screens) {
        SCOPED_TRACE(sc.name);
        sc.open();
        // Paths are kept rather than Button pointers, because reopening the screen before each
        // press replaces the objects.
        std::vector<std::string> paths;
        for (Button* b : scene().FindObjectsOfType<Button>())
            if (b->gameObject().activeInHierarchy() && b->IsInteractable()) paths.push_back(pathOf(b->gameObject()));
        ASSERT_FALSE(paths.empty());
        for (const std::string& path : paths) {
            // The previous press may have closed the panel, loaded another scene or spent coins,
            // so each button starts from the same state.
            sc.open();
            // The log only grows, so a sound made by opening the screen lies before this mark and
            // does not count for the press.
            const size_t mark = voices.size();
            ASSERT_TRUE(press(path)) << path;
            // Counted at once: a scene the button loads brings music of its own.
            EXPECT_GT(voices.size(), mark) << path << " makes no sound";
        }
    }
}

// Exactly one voice must be playing the music: none means silence, and two mean that a scene
// started it again over the old one.
TEST_F(Sounds, TheMusicPlaysInEveryMenu) {
    const std::string music = content::sounds::BackgroundMusic()->name();
    for (const char* scene : {"MainMenu", "VehicalSelection", "Level Selection"}) {
        SCOPED_TRACE(scene);
        Open(scene);
        Seconds(1);
        int playing = 0;
        // The log still holds voices from the scenes opened earlier in the loop, so those that are
        // gone are left out.
        for (const auto& v : voices) playing += v.clip == music && !v.gone ? 1 : 0;
        EXPECT_EQ(playing, 1);
    }
}

}  // namespace
}  // namespace hm

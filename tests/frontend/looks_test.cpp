// Every menu screen on a desktop window and on phone screens: no control is cut off, each is
// big enough for a thumb and carries a label a player reads.
#include "frontend/FrontendFixture.h"

#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace hm {
namespace {

struct Size {
    int w, h;
    const char* name;
};
// The width to height ratios run from 1.33 (1024x768) to 2.33 (2520x1080), so layouts are tried
// both narrower and wider than the 1.78 of the 1280x720 window.
const Size kSizes[] = {{1280, 720, "1280x720"}, {2400, 1080, "2400x1080 phone"}, {1024, 768, "4:3"},
                       {2520, 1080, "21:9"}};

class Looks : public test::FrontendTest {
protected:
    // The screen size is static state that would outlast the test, so the window size is put back
    // before the base class tears down.
    void TearDown() override {
        Screen::SetSize(1280, 720);
        FrontendTest::TearDown();
    }
    // Checks every usable button of the scene as it stands.
    void checkButtons(const std::string& state) {
        // The height check below divides by the smaller of this scale and the plain width scale.
        // On a screen where the width is the tighter side, the bound in pixels therefore drops
        // with the width instead of asking for more than fits.
        const float scale = Canvas::ScaleFor(Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())),
                                             {Canvas::kReferenceWidth, Canvas::kReferenceHeight}, 1.0f);
        int checked = 0;
        for (Button* b : scene().FindObjectsOfType<Button>()) {
            // Hidden or disabled buttons can't be pressed, so their size and label don't matter
            // and they don't count towards checked.
            if (!b->gameObject().activeInHierarchy() || !b->IsInteractable()) continue;
            const std::string where = state + ": " + b->gameObject().name;
            // Corner 0 serves as the lower left and corner 2 as the upper right. The bounds allow
            // one pixel of slack on each side, so rounding at the screen edge is no failure.
            Vec3 c[4];
            b->gameObject().GetComponent<RectTransform>()->GetWorldCorners(c);
            EXPECT_GE(c[0].x, -1.0f) << where;
            EXPECT_GE(c[0].y, -1.0f) << where;
            EXPECT_LE(c[2].x, Screen::width() + 1.0f) << where;
            EXPECT_LE(c[2].y, Screen::height() + 1.0f) << where;
            // At least 60 reference pixels tall: about 6 mm on a phone.
            EXPECT_GE((c[2].y - c[0].y) / std::min(scale, Screen::width() / Canvas::kReferenceWidth), 59.0f) << where;
            // A text counts when it exists, is active along with its parents and is not empty. The
            // null test matters because the beside lookup below may find an object that has no
            // Text.
            auto reads = [](const Text* t) { return t && t->gameObject().activeInHierarchy() && !t->text.empty(); };
            bool labelled = false;
            // One readable text among the children is enough; empty or hidden ones beside it do no
            // harm.
            for (Text* t : b->gameObject().GetComponentsInChildren<Text>()) labelled |= reads(t);
            // A round icon button of a settings row carries its words beside it, as "<name>Label".
            if (Transform* parent = b->transform().parent())
                if (Transform* beside = parent->Find(b->gameObject().name + "Label"))
                    labelled |= reads(beside->gameObject().GetComponent<Text>());
            EXPECT_TRUE(labelled) << where << " has no label";
            ++checked;
        }
        // Without this a state in which no button was usable, say because a panel failed to open,
        // would pass with nothing looked at.
        EXPECT_GT(checked, 0) << state;
    }
};

TEST_F(Looks, EveryMenuScreenFitsEachScreenSize) {
    for (const Size& sz : kSizes) {
        SCOPED_TRACE(sz.name);
        Screen::SetSize(sz.w, sz.h);
        PlayerPrefs::DeleteAll();
        resetStatics();
        Open("Splash");
        checkButtons("terms");

        Open("MainMenu");
        checkButtons("daily reward");
        press("Canvas/DailyRewardPanel/Card/Back");
        checkButtons("main menu");
        press("Settings");
        checkButtons("settings");
        press("Canvas/SettingsDialog/Card/Close");
        press("Exit");
        checkButtons("exit dialog");

        PlayerPrefs::SetInt("unlockedlevel", 22);
        Open("VehicalSelection");
        for (int v = 0; v < 3; ++v) {
            checkButtons("garage " + std::to_string(v));
            press("Canvas/Schemes" + std::to_string(v) + "/Camouflage");
            checkButtons("garage preview " + std::to_string(v));
            press("Canvas/NextVehicle/Arrow");
        }

        Open("Level Selection");
        checkButtons("farms");
        press("Corn Farm");
        checkButtons("corn levels");
        press("Canvas/LevelPanel1/Back");
        press("Wheat Farm");
        checkButtons("wheat levels");
    }
}

}  // namespace
}  // namespace hm

// The menus are shown whole from 4:3 to 21:9: every shown button lies on the screen and no two
// of one canvas lie on top of each other.
#include "screens/FrontendFixture.h"

#include "platform/engine/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"

namespace hm {
namespace {

class MenuAspects : public test::FrontendTest {
protected:
    void TearDown() override {
        // The screen size is global, so the usual 1280 x 720 is put back for later tests.
        Screen::SetSize(1280, 720);
        FrontendTest::TearDown();
    }
    void expectWhole(const std::string& what) {
        UiLayout::Update(scene());
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        struct Placed {
            std::string name;
            // Serves as an identity to compare: two buttons are siblings when these pointers are
            // equal.
            const Transform* parent;
            Vec3 lo, hi;
        };
        std::vector<Placed> seen;
        for (Button* b : scene().FindObjectsOfType<Button>()) {
            const SceneObject& o = b->gameObject();
            if (!o.activeInHierarchy()) continue;
            Vec3 c[4];
            RectTransform::Of(o)->GetWorldCorners(c);
            const Vec3 lo = c[0], hi = c[2];
            // Corners are in screen pixels, and 1 pixel of slack on each side allows for rounding.
            EXPECT_TRUE(lo.x >= -1 && lo.y >= -1 && hi.x <= w + 1 && hi.y <= h + 1)
                << what << ": " << o.name << " runs off the screen (" << lo.x << "," << lo.y << " - " << hi.x << "," << hi.y
                << ")";
            // Compares the button with those already placed, so each pair is looked at once.
            // Buttons under different parents are not compared, so one in a dialog may lie over
            // one behind it. An overlap must exceed 2 pixels on both axes to count.
            for (const Placed& p : seen)
                if (p.parent == o.transform().parent())
                    EXPECT_FALSE(std::min(hi.x, p.hi.x) - std::max(lo.x, p.lo.x) > 2 &&
                                 std::min(hi.y, p.hi.y) - std::max(lo.y, p.lo.y) > 2)
                        << what << ": " << o.name << " lies on " << p.name;
            // Added after the loop so that a button is not compared with itself.
            seen.push_back({o.name, o.transform().parent(), lo, hi});
        }
        // At least two shown buttons are required, otherwise there would be no pair to compare.
        EXPECT_GT(seen.size(), 1u) << what;
    }
};

TEST_F(MenuAspects, EveryMenuScreenFitsFromFourByThreeToTwentyOneByNine) {
    struct Size {
        int w, h;
    };
    // 960 x 720 and 1024 x 768 are 4:3, 1280 x 720 is 16:9, and the last two are both 21:9. The
    // size is set before a scene is opened, so the scene starts out with it.
    for (Size sz : {Size{960, 720}, Size{1024, 768}, Size{1280, 720}, Size{1680, 720}, Size{2520, 1080}}) {
        SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h);
        Screen::SetSize(sz.w, sz.h);
        Open("MainMenu");
        SlideIn();  // the reward card and the buttons behind it
        expectWhole("main menu with the daily reward");
        ASSERT_TRUE(press("Canvas/DailyRewardPanel/Card/Back"));
        Seconds(1.0f);  // the buttons slide in
        expectWhole("main menu");
        ASSERT_TRUE(press("Settings"));
        Seconds(0.5f);
        expectWhole("settings");
        Open("VehicalSelection");
        Seconds(1.0f);
        expectWhole("garage");
        // Written before the scene opens, so that it is there when the level selection starts. It
        // stays set for the sizes that follow.
        PlayerPrefs::SetInt("unlockedlevel", 22);
        Open("Level Selection");
        Seconds(0.5f);
        expectWhole("level selection modes");
        ASSERT_TRUE(press("Corn Farm"));
        Seconds(0.5f);
        expectWhole("level selection levels");
    }
}

}  // namespace
}  // namespace hm

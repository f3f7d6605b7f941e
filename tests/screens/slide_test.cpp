// The menus' button panels and dialog cards slide in from the left each time they are shown,
// settle on their place and work once there.
#include "screens/FrontendFixture.h"

#include <cmath>
#include <functional>

#include "platform/ui/RectTransform.h"

namespace hm {
namespace {

class MenuSlides : public test::FrontendTest {
protected:
    static float localX(std::string_view path) { return object(path)->transform().localPosition().x; }
    // The button's left edge in screen pixels.
    static float leftEdge(std::string_view path) {
        Vec3 c[4];
        RectTransform::Of(*object(path))->GetWorldCorners(c);
        return c[0].x;
    }
    static void toMenu() {
        Open("MainMenu");
        ASSERT_TRUE(press("Canvas/DailyRewardPanel/Card/Back"));
    }
};

TEST_F(MenuSlides, EachPanelComesFromTheLeftSettlesInPlaceAndItsButtonsWork) {
    struct Case {
        const char* what;
        std::function<void()> show;  // brings the panel up, at most one frame on
        const char* group;           // what slides
        const char* button;          // one of its buttons, pressed once in place
        std::function<bool()> worked;
    };
    const Case cases[] = {
        {"main menu buttons", [] { SceneManager::LoadImmediately("MainMenu"); }, "Canvas/ButtonPanel",
         "Canvas/ButtonPanel/Settings", [] { return shown("Canvas/SettingsDialog"); }},
        {"daily reward", [] { Open("MainMenu"); }, "Canvas/DailyRewardPanel/Card", "Canvas/DailyRewardPanel/Card/Claim",
         [] { return PlayerPrefs::GetInt("money") > 0; }},
        {"settings", [] { toMenu(), press("Settings"); }, "Canvas/SettingsDialog/Card", "Canvas/SettingsDialog/Card/Close",
         [] { return !shown("Canvas/SettingsDialog"); }},
        {"exit dialog", [] { toMenu(), press("Exit"); }, "Canvas/ExitDialog/Card", "Canvas/ExitDialog/Card/No",
         [] { return !shown("Canvas/ExitDialog") && shown("Canvas/ButtonPanel/Play"); }},
        {"garage paint row", [] { SceneManager::LoadImmediately("VehicalSelection"), Step(); }, "Canvas/Schemes0",
         "Canvas/Schemes0/Blue", [] { return shown("Canvas/BuyPanel"); }},
        {"next vehicle's paint row",
         [] {
             Open("VehicalSelection");
             SlideIn();
             press("Canvas/NextVehicle/Arrow");
         },
         "Canvas/Schemes1", "Canvas/Schemes1/Black", [] { return shown("Canvas/BuyPanel"); }},
        {"farm levels",
         [] {
             PlayerPrefs::SetInt("unlockedlevel", 22);
             Open("Level Selection");
             press("Corn Farm");
         },
         "Canvas/LevelPanel1/Grid", "Canvas/LevelPanel1/Grid/Level3", [] { return shown("Canvas/Loading"); }},
        {"locked notice",
         [] {
             Open("Level Selection");
             auto* lh = FindObjectOfType<LevelHandelers>();
             lh->modeSelection2();
             lh->Onlevel_select();
         },
         "Canvas/LockPanel/Card", "Canvas/LockPanel/Card/Ok", [] { return !shown("Canvas/LockPanel"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        resetStatics();
        c.show();
        ASSERT_TRUE(shown(c.group));
        const float start = localX(c.group);
        EXPECT_LT(start, -150.0f) << "it starts well left of its place";
        Step(6);
        EXPECT_NE(localX(c.group), start) << "moving";
        EXPECT_GT(std::fabs(localX(c.group)), 1.0f) << "still swinging about its place a tenth of a second on";
        SlideIn();
        EXPECT_NEAR(localX(c.group), 0.0f, 1e-3f) << "settled on its place";
        EXPECT_GE(leftEdge(c.button), 0.0f) << "the button is on the screen";
        ASSERT_TRUE(press(c.button));
        EXPECT_TRUE(c.worked()) << c.button << " did its work";
    }
}

// The main menu's buttons keep the place they had before the panel could slide: down the left
// side, 60 reference pixels in, at 1280x720.
TEST_F(MenuSlides, TheMainMenuButtonsSettleDownTheLeftSide) {
    toMenu();
    SlideIn();
    for (const char* b : {"Play", "Practice", "Settings"}) {
        SCOPED_TRACE(b);
        EXPECT_NEAR(leftEdge(std::string("Canvas/ButtonPanel/") + b), 60.0f, 0.5f);
    }
}

}  // namespace
}  // namespace hm

// The house ads through the front end as a player goes from the menu to a level: the banner
// comes a second after the menu opens, stays up in the garage and the level selection without
// covering any of their controls, and goes as soon as a level is chosen; the choice is written
// to the analytics file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "screens/FrontendFixture.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

// Lower left corner, then upper right, in screen pixels.
struct Box {
    float x0, y0, x1, y1;
};

Box boxOf(const SceneObject& o) {
    Vec3 c[4];
    // Corners 0 and 2 are diagonal opposites, which is enough for a rectangle that is not rotated.
    RectTransform::Of(o)->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

class FrontendAds : public test::FrontendTest {
protected:
    std::shared_ptr<HouseAds> ads;
    fs::path dir;
    void SetUp() override {
        // Goes first because it resets AdService, and the presenter set below has to come after
        // that.
        FrontendTest::SetUp();
        ads = std::make_shared<HouseAds>();
        Engine::instance().AddModule(ads);
        AdService::instance().SetPresenter(ads->MakePresenter());
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the directory, so it is emptied before use.
        dir = fs::temp_directory_path() / ("hm-frontend-ads-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Analytics::SetFile(dir / "analytics.jsonl");
    }
    void TearDown() override {
        FrontendTest::TearDown();
        // The log is closed before its directory is removed.
        Analytics::Close();
        Analytics::SetFile({});
        fs::remove_all(dir);
    }
    bool bannerHere() const { return scene().Find("HouseAds Banner/Strip") != nullptr; }
    // No shown button of the screen lies under the banner strip.
    void expectNothingUnderTheBanner(const std::string& screen) {
        SceneObject* strip = scene().Find("HouseAds Banner/Strip");
        // An ASSERT in a helper leaves just the helper, so the test itself carries on after a
        // failure here.
        ASSERT_TRUE(strip) << screen;
        // Brings the layout up to date first, as the corners read below are a result of it.
        UiLayout::Update(scene());
        const Box b = boxOf(*strip);
        int seen = 0;
        for (Button* btn : scene().FindObjectsOfType<Button>()) {
            SceneObject& o = btn->gameObject();
            // Leaves out hidden buttons and the banner's own, which sit under the same parent as
            // the strip.
            if (!o.activeInHierarchy() || o.transform().IsChildOf(strip->transform().parent())) continue;
            ++seen;
            const Box c = boxOf(o);
            // The boxes must overlap by more than 1 pixel on both axes to count. With a strip from
            // y = 0 to 100, a button starting at 99.5 merely touches it and passes.
            const bool overlap = std::min(b.x1, c.x1) - std::max(b.x0, c.x0) > 1 && std::min(b.y1, c.y1) - std::max(b.y0, c.y0) > 1;
            EXPECT_FALSE(overlap) << screen << ": " << o.name << " lies under the banner";
        }
        // Without this the check would pass on a screen where no button was found.
        EXPECT_GT(seen, 0) << screen;
    }
    std::vector<nlohmann::json> lines() const {
        // The file is read while the test is still running, so events must reach the disk when
        // they are sent; a line that is not whole JSON makes parse throw.
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(FrontendAds, TheBannerStaysUpThroughTheGarageAndTheLevelSelectionAndGoesWhenALevelIsChosen) {
    Open("MainMenu");
    ASSERT_TRUE(press("Canvas/DailyRewardPanel/Card/Back"));
    EXPECT_FALSE(bannerHere());
    // 66 frames, just past the one second the banner waits; it must still be missing before them.
    Seconds(1.1f);
    ASSERT_TRUE(bannerHere());
    expectNothingUnderTheBanner("main menu");

    ASSERT_TRUE(press("Play"));
    // Long enough for the loading bar to run out and the next scene to open.
    Seconds(10.5f);
    ASSERT_EQ(active(), "VehicalSelection");
    EXPECT_TRUE(bannerHere());
    expectNothingUnderTheBanner("garage");

    ASSERT_TRUE(press("Select"));
    Seconds(10.5f);
    ASSERT_EQ(active(), "Level Selection");
    EXPECT_TRUE(bannerHere());
    expectNothingUnderTheBanner("level selection");
    // The count covers all three screens, so a banner that was asked for again in each scene would
    // give 3.
    EXPECT_EQ(AdService::instance().count(AdCallKind::ShowBanner), 1) << "asked for once, kept up since";
    EXPECT_EQ(AdService::instance().count(AdCallKind::HideBanner), 0);

    ASSERT_TRUE(press("Corn Farm"));
    ASSERT_TRUE(press("Canvas/LevelPanel1/Grid/Level1"));
    Step();
    EXPECT_FALSE(bannerHere()) << "gone as soon as the level is chosen, under the loading bar";
    EXPECT_FALSE(AdService::instance().bannerVisible());
    const auto written = lines();
    ASSERT_FALSE(written.empty());
    // The default passed to value() turns a missing key into a failed comparison instead of an
    // exception.
    EXPECT_EQ(written.back().value("event", ""), "Level 1 Loading");
    EXPECT_TRUE(written.back().contains("t"));
    Seconds(10.5f);
    ASSERT_EQ(active(), "Game");
    EXPECT_FALSE(bannerHere()) << "and stays away in the level";
}

}  // namespace
}  // namespace hm

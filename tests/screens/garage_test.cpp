// The garage: ownership keys, buying, stepping between the vehicles, the camera, and the play
// scene's ColourManager.
#include "screens/FrontendFixture.h"

#include <functional>

#include "assets/PaintSchemes.h"
#include "screens/play/ColourManager.h"
#include "platform/anim/Tween.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace hm {
namespace {

// Walks the garage scene through buying, previewing and wearing paint schemes on its three
// vehicles, then checks that the play scene paints the same choice. Vehicles are numbered 0 to 2
// as tractor, wheat harvester and corn harvester, and that order ties together kRows, kPrefix, the
// garage's index and the VehicleKind casts. Ownership lives in PlayerPrefs under the prefix plus
// the scheme number: a key that holds its own scheme number means owned, and a fresh unowned one
// holds the price. A test stores its coins, calls open, and presses controls or calls the garage's
// handlers, with the stored values lasting through later scene loads.
const char* const kRows[3] = {"Canvas/Schemes0", "Canvas/Schemes1", "Canvas/Schemes2"};
const char* const kPrefix[3] = {"Tractor", "WheatHarvester", "CornHarvester"};

class Garage : public test::FrontendTest {
protected:
    // Points into the garage scene opened last, so it has to be fetched again whenever the scene
    // is opened anew.
    VehicalSelection* g = nullptr;
    // On a store without checkLocking this visit also writes the ownership keys, so a test that
    // needs fresh prices clears the store first.
    void open() {
        Open("VehicalSelection");
        g = FindObjectOfType<VehicalSelection>();
        ASSERT_TRUE(g);
    }
    // Any number other than 1 or 2 gives the tractor.
    Renderer* paintOf(int v) {
        switch (v) {
            case 1: return g->Wheat_MachineMesh.get();
            case 2: return g->Corn_MachineMesh.get();
            default: return g->TractorMesh.get();
        }
    }
    // Steps right until the index matches, wrapping from 2 to 0. The number must be 0 to 2, or the
    // loop never ends.
    void stepTo(int v) {
        while (g->index != v) g->ClickRight();
    }
    std::string scheme(int v, int j) { return std::string(kRows[v]) + "/" + content::paint::SchemeName(j); }
};

TEST_F(Garage, FirstVisitWritesEveryKeyWithItsPriceAndLaterVisitsKeepThem) {
    open();
    // The fallback of -1 is no price, so a key that was never written fails here, even for scheme
    // 0 with its price of 0.
    for (int v = 0; v < 3; ++v)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(PlayerPrefs::GetInt(kPrefix[v] + std::to_string(j), -1), content::paint::kPrices[j]);
    EXPECT_EQ(PlayerPrefs::GetInt("checkLocking"), 1);
    EXPECT_EQ(VehicalSelection::OwnershipKey(1, 3), "WheatHarvester3");
    // No special case is needed for the factory paint: its price 0 equals its scheme number 0,
    // which is just what an owned key holds. Tractor1 starts at 500 rather than 1, so it is not
    // owned.
    EXPECT_TRUE(VehicalSelection::Owned(0, 0)) << "scheme 0 costs 0 and is owned from the start";
    EXPECT_FALSE(VehicalSelection::Owned(0, 1));
    // A later visit with other prices in the scene leaves the keys alone.
    PlayerPrefs::SetInt("Tractor2", 77);
    // checkLocking is 1 by now, so this visit skips writing the keys and the 77 stays.
    open();
    EXPECT_EQ(PlayerPrefs::GetInt("Tractor2"), 77);
    EXPECT_EQ(text("Canvas/Coins/Amount"), "0000");
}

TEST_F(Garage, BuyingWithExactlyEnoughOwnsTheSchemeForEveryVehicle) {
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        // Clearing the store removes checkLocking as well, so the next open writes every key
        // again. The coins must be set after it, or they would be lost too.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("money", 1000);
        open();
        stepTo(v);
        ASSERT_TRUE(press(scheme(v, 2)));
        EXPECT_TRUE(shown("Canvas/BuyPanel"));
        EXPECT_FALSE(shown("Canvas/Select"));
        EXPECT_EQ(text("Canvas/BuyPanel/Price"), "1000");
        // A locked pick is shown through the garage's dummy material for that vehicle. The real
        // scheme goes on only once it is bought.
        EXPECT_EQ(paintOf(v)->sharedMaterial(), v == 0   ? g->dummyTractorMaterials
                                                : v == 1 ? g->dummyWheatHarvesterMaterials
                                                         : g->dummyCornHarvesterMaterials);
        ASSERT_TRUE(press("Buy"));
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 0);
        // A purse spent down to nothing reads 0, unlike the 0000 shown when the garage opens
        // without coins.
        EXPECT_EQ(text("Canvas/Coins/Amount"), "0");
        // The key turns from the price 1000 into the scheme's own number, which marks it owned.
        EXPECT_EQ(PlayerPrefs::GetInt(kPrefix[v] + std::string("2")), 2);
        EXPECT_TRUE(shown("Canvas/Message"));
        EXPECT_EQ(text("Canvas/Message"), "Congratulations..!!!");
        Text* m = g->showMesssage.get();
        EXPECT_GT(m->color.g, 0.6f);
        EXPECT_LT(m->color.r, 0.5f);
        EXPECT_FALSE(shown("Canvas/BuyPanel"));
        EXPECT_TRUE(shown("Canvas/Select"));
        EXPECT_EQ(paintOf(v)->sharedMaterial(), content::paint::Scheme(static_cast<content::VehicleKind>(v), 2));
        EXPECT_EQ(VehicalSelection::Selected(v), 2);
        // Owned now: picking it again paints it at once and never charges twice.
        PlayerPrefs::SetInt("money", 5000);
        // The buy panel is hidden by now, so the handler is called directly. Another charge would
        // show as 4000.
        g->buyButton();
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 5000);
    }
}

TEST_F(Garage, BuyingWithTooFewCoinsChangesNothingForEveryVehicle) {
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        PlayerPrefs::DeleteAll();
        // One coin short of scheme 4's price of 2500, the nearest miss there is.
        PlayerPrefs::SetInt("money", 2499);
        open();
        stepTo(v);
        ASSERT_TRUE(press(scheme(v, 4)));
        ASSERT_TRUE(press("Buy"));
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 2499);
        // The key still holds the price, so the scheme stays unowned and the panel stays up for
        // another try.
        EXPECT_EQ(PlayerPrefs::GetInt(kPrefix[v] + std::string("4")), 2500);
        EXPECT_TRUE(shown("Canvas/BuyPanel"));
        EXPECT_TRUE(shown("Canvas/Message"));
        EXPECT_EQ(text("Canvas/Message"), "NOT ENOUGH COINS!!!");
        EXPECT_GT(g->showMesssage->color.r, 0.8f);
        EXPECT_LT(g->showMesssage->color.g, 0.5f);
        EXPECT_EQ(text("Canvas/Coins/Amount"), "2499");
    }
}

TEST_F(Garage, StepsWrapAroundAndShowTheNextVehicleInItsFactoryPaint) {
    PlayerPrefs::SetInt("money", 100);
    open();
    EXPECT_TRUE(shown("Canvas/Schemes0"));
    EXPECT_FALSE(g->vehiclesList[1]->activeSelf());
    ASSERT_TRUE(press("Canvas/Schemes0/Blue"));
    ASSERT_TRUE(press("Buy"));  // too few coins: the message shows
    // Going left from 0 wraps to 2. The step also clears what the failed purchase left on screen,
    // the message and the buy panel, and brings Select back.
    ASSERT_TRUE(press("Canvas/PreviousVehicle/Arrow"));
    EXPECT_EQ(g->index, 2) << "left of the tractor is the last vehicle";
    EXPECT_FALSE(shown("Canvas/Message"));
    EXPECT_FALSE(shown("Canvas/BuyPanel"));
    EXPECT_TRUE(shown("Canvas/Select"));
    EXPECT_TRUE(shown("Canvas/Schemes2"));
    EXPECT_FALSE(shown("Canvas/Schemes0"));
    EXPECT_EQ(paintOf(2)->sharedMaterial(), content::paint::Scheme(content::VehicleKind::CornHarvester, 0));
    ASSERT_TRUE(press("Canvas/NextVehicle/Arrow"));
    EXPECT_EQ(g->index, 0) << "right of the last vehicle is the tractor";
    // The pick and the paint part ways here: checkTractorCost still names the locked scheme 1,
    // while the tractor wears scheme 0, the one it owns.
    EXPECT_EQ(VehicalSelection::checkTractorCost, 1) << "the locked pick stays selected";
    EXPECT_EQ(paintOf(0)->sharedMaterial(), content::paint::Scheme(content::VehicleKind::Tractor, 0));
    // Every vehicle visited stays where it stands.
    EXPECT_TRUE(g->vehiclesList[2]->activeSelf());
}

TEST_F(Garage, TheCameraFliesToTheVehicleSteppedToLastInOneSecond) {
    open();
    // Lets any camera movement from opening the scene finish before the flights under test begin.
    Seconds(1.1f);
    SceneObject* cam = g->mCam.get();
    g->ClickRight();
    Seconds(0.3f);
    g->ClickRight();  // stepped again before the flight ended
    Seconds(0.5f);
    // Half a second into the second flight the camera is still on its way, so the step didn't
    // simply jump it to the end.
    EXPECT_GT(glm::length(cam->transform().localPosition() - g->pos[2]), 0.5f);
    Seconds(0.6f);
    // Now 1.1 seconds after the second step and 1.4 after the first. The first flight would have
    // ended in between, so had it gone on it could have left the camera at the wrong vehicle.
    EXPECT_LT(glm::length(cam->transform().localPosition() - g->pos[2]), 0.01f);
    const Vec3 e = cam->transform().localEulerAngles();
    EXPECT_NEAR(e.x, g->rot[2].x, 0.1f);
    // Both angles are brought into one turn before comparing, as -90 and 270 are the same heading:
    // -90 + 360 = 270, and 270 + 360 = 630 also leaves 270.
    EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), std::fmod(g->rot[2].y + 360.0f, 360.0f), 0.1f);
}

TEST_F(Garage, SelectLoadsTheLevelSelectionBehindTheBarAndBackGoesToTheMenu) {
    open();
    ASSERT_TRUE(press("Select"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    EXPECT_FALSE(g->vehiclesList[0]->activeSelf());
    // The two waits bracket a load of about ten seconds: still in the garage at 9.8, in the level
    // selection at 10.2.
    Seconds(9.8f);
    EXPECT_EQ(active(), "VehicalSelection");
    Seconds(0.4f);
    EXPECT_EQ(active(), "Level Selection");
    // The garage is opened afresh for the Back half of the test, since Select has already left it.
    // From here g is stale and only the controls are used.
    Open("VehicalSelection");
    ASSERT_TRUE(press("Back"));
    Step();
    EXPECT_EQ(active(), "MainMenu");
}

// Each vehicle wears its scheme in use whenever it is stepped to, and that swatch alone carries
// the in-use mark: bought Blue, a look at another vehicle and a locked preview change neither.
TEST_F(Garage, SteppingBackShowsTheSchemeInUseAndMarksItsSwatch) {
    PlayerPrefs::SetInt("money", 500);
    open();
    // Lists every marked swatch instead of looking for one, so a second mark left behind fails the
    // comparison as surely as a missing one.
    const auto marked = [&](int v) {
        std::vector<int> on;
        for (int j = 0; j < content::paint::kSchemes; ++j)
            if (shown(scheme(v, j) + "/InUse")) on.push_back(j);
        return on;
    };
    Step();
    EXPECT_EQ(marked(0), std::vector<int>{0}) << "the factory paint is in use at first";
    ASSERT_TRUE(press(scheme(0, 1)));
    ASSERT_TRUE(press("Buy"));
    Step();
    EXPECT_EQ(marked(0), std::vector<int>{1});
    // Each route ends on the tractor again, and they run one after another in the same garage: the
    // third starts from whatever the first two left. Going round all three takes the index 0, 1,
    // 2, 0.
    struct Case {
        const char* how;
        std::function<void()> away;
    } cases[] = {{"to the wheat harvester and back", [&] { g->ClickRight(); g->ClickLeft(); }},
                 {"round all three", [&] { g->ClickRight(); g->ClickRight(); g->ClickRight(); }},
                 {"a locked scheme previewed, then away and back",
                  [&] {
                      // Scheme 3 was never bought, so this only previews it; blue must be back
                      // after the step away.
                      press(scheme(0, 3));
                      g->ClickLeft();
                      g->ClickRight();
                  }}};
    for (const Case& c : cases) {
        c.away();
        Step();
        ASSERT_EQ(g->index, 0) << c.how;
        EXPECT_EQ(paintOf(0)->sharedMaterial(), content::paint::Scheme(content::VehicleKind::Tractor, 1)) << c.how;
        EXPECT_EQ(marked(0), std::vector<int>{1}) << c.how;
        EXPECT_EQ(VehicalSelection::InUse(0), 1) << c.how;
    }
    // Blue was bought for the tractor alone, and the scheme in use is kept per vehicle.
    g->ClickRight();
    Step();
    EXPECT_EQ(marked(1), std::vector<int>{0}) << "the harvester still wears its factory paint";
    g->ClickLeft();
    // An owned scheme picked again is worn at once and takes the mark.
    ASSERT_TRUE(press(scheme(0, 0)));
    Step();
    EXPECT_EQ(marked(0), std::vector<int>{0});
    EXPECT_EQ(paintOf(0)->sharedMaterial(), content::paint::Scheme(content::VehicleKind::Tractor, 0));
}

// A salvaged save can lose an ownership row, or hold a value out of range: that scheme is not
// owned, and Buy buys it at its price and says so, never taking nothing for nothing.
TEST_F(Garage, BuyWithAMissingOrBadOwnershipKeyBuysItAndTellsThePlayer) {
    // Each case damages the tractor's key for scheme 2 in another way. The last stores 1, which
    // would mean owned under Tractor1 but not under Tractor2, where only 2 does.
    struct Case {
        const char* how;
        std::function<void(const std::string&)> spoil;
    } cases[] = {{"the row is gone", [](const std::string& k) { PlayerPrefs::DeleteKey(k); }},
                 {"a negative value", [](const std::string& k) { PlayerPrefs::SetInt(k, -3); }},
                 {"another scheme's number", [](const std::string& k) { PlayerPrefs::SetInt(k, 1); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("money", 1200);
        open();  // writes every key; the save then loses one
        const std::string key = std::string(kPrefix[0]) + "2";
        c.spoil(key);
        // Opened again so that the garage starts from the damaged store.
        Open("VehicalSelection");  // checkLocking is 1: the keys are not written again
        g = FindObjectOfType<VehicalSelection>();
        ASSERT_TRUE(press(scheme(0, 2)));
        EXPECT_TRUE(shown("Canvas/BuyPanel")) << "not owned: offered for sale";
        ASSERT_TRUE(press("Buy"));
        // The full price of 1000 is taken from 1200, whatever the key held. Charging the stored
        // value instead would leave 1203 for -3 and 1199 for 1.
        EXPECT_EQ(PlayerPrefs::GetInt("money"), 200);
        EXPECT_EQ(PlayerPrefs::GetInt(key), 2);
        EXPECT_TRUE(shown("Canvas/Message"));
        EXPECT_EQ(text("Canvas/Message"), "Congratulations..!!!");
        EXPECT_EQ(paintOf(0)->sharedMaterial(), content::paint::Scheme(content::VehicleKind::Tractor, 2));
    }
}

// The play scene paints the scheme each vehicle wears in the garage.
TEST_F(Garage, ColourManagerPaintsOnlyOwnedSelections) {
    PlayerPrefs::SetInt("money", 500);
    open();
    press("Canvas/Schemes0/Blue");
    press("Buy");  // the tractor owns blue
    g->ClickRight();
    // 500 coins paid for the blue, so nothing is left and black can only be picked, not owned.
    press("Canvas/Schemes1/Black");  // the wheat harvester's pick stays locked
    ColourManager* cm = nullptr;
    Renderer *tractor = nullptr, *wheat = nullptr, *corn = nullptr;
    // A material that is none of the schemes, so that finding factory paint later proves the
    // vehicle was painted and not just left alone.
    const MaterialPtr sceneLook = Material::Create("as the scene has it", Color::white());
    Load([&](Scene& s) {
        auto* t = s.CreateObject("Tractor")->AddComponent<MeshRenderer>();
        auto* w = s.CreateObject("Wheat")->AddComponent<SkinnedMeshRenderer>();
        auto* c = s.CreateObject("Corn")->AddComponent<SkinnedMeshRenderer>();
        // The casts give the list a single element type, as the tractor's renderer class differs
        // from the harvesters'.
        for (Renderer* r : {static_cast<Renderer*>(t), static_cast<Renderer*>(w), static_cast<Renderer*>(c)})
            r->setSharedMaterial(sceneLook);
        cm = s.CreateObject("ColourManager")->AddComponent<ColourManager>();
        // The renderers and scheme lists are filled in after the component is added, so the
        // painting has to happen later than AddComponent; the Step after loading gives it a frame.
        cm->TractorMesh = t;
        cm->WheatHarvestorMesh = w;
        cm->CornHarvestorMesh = c;
        cm->TractorMaterials = content::paint::Schemes(content::VehicleKind::Tractor);
        cm->WheatHarvestorMaterials = content::paint::Schemes(content::VehicleKind::WheatHarvester);
        cm->CornHarvestorMaterials = content::paint::Schemes(content::VehicleKind::CornHarvester);
        tractor = t;
        wheat = w;
        corn = c;
    }, "Game");
    Step();
    // The three outcomes in turn: a bought pick is painted, a locked pick falls back to the scheme
    // in use, and a vehicle nobody touched gets scheme 0.
    EXPECT_EQ(tractor->sharedMaterial(), content::paint::Scheme(content::VehicleKind::Tractor, 1));
    EXPECT_EQ(wheat->sharedMaterial(), content::paint::Scheme(content::VehicleKind::WheatHarvester, 0))
        << "a locked pick leaves the scheme in use: the factory paint";
    EXPECT_EQ(corn->sharedMaterial(), content::paint::Scheme(content::VehicleKind::CornHarvester, 0))
        << "scheme 0 is selected and owned";
}

}  // namespace
}  // namespace hm

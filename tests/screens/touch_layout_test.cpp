// Every screen and panel laid out for a thumb on a phone, at the screen shapes of phones and
// tablets and at both text sizes: whatever takes a tap is at least 97 units (about 9 mm) each
// way and 16 units clear of the next one, every label lies inside its box, no text lies on
// other text, running text keeps caps of 27 units, and nothing but the ad lies under the ad
// strip. Units are the 1280x720 layout's, as the canvas shows them.
#include "screens/FrontendFixture.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <sstream>

#include "controls/TouchControls.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "hud/HudNote.h"
#include "hud/VHUD_Managera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/engine/Screen.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTree.h"
#include "screens/play/GameScene.h"
#include "screens/practice/PracticeScene.h"
#include "services/SettingPanel.h"
#include "uikit/UiKit.h"

namespace hm {
namespace {

struct Box {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    bool overlaps(const Box& o, float by) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > by && std::min(y1, o.y1) - std::max(y0, o.y0) > by;
    }
    // How far apart two boxes are (0 when they touch or overlap).
    float gap(const Box& o) const {
        return std::max({o.x0 - x1, x0 - o.x1, o.y0 - y1, y0 - o.y1, 0.0f});
    }
    bool inside(const Box& o, float slack) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ")";
}

const Canvas* canvasOf(const SceneObject& o) {
    const Canvas* found = nullptr;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// In the canvas's units, from the bottom-left of the screen.
Box boxOf(const RectTransform& rt) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    const Canvas* cv = canvasOf(rt.gameObject());
    const float k = cv ? cv->scaleFactor() : 1.0f;
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec3& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {b.x0 / k, b.y0 / k, b.x1 / k, b.y1 / k};
}

// Where a label's letters are (its rectangle is often larger), from the glyphs it laid out.
Box inkOf(const Text& t) {
    const RectTransform& rt = *RectTransform::Of(t.gameObject());
    const Box r = boxOf(rt);
    const Rect local = rt.rect();
    const auto& glyphs = t.layout().glyphs;
    if (glyphs.empty() || local.width <= 0 || local.height <= 0) return r;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const LaidGlyph& g : glyphs) {
        if (g.codepoint == ' ' || g.codepoint == '\n') continue;
        x0 = std::min(x0, g.pen.x);
        x1 = std::max(x1, g.pen.x + g.advance);
        y0 = std::min(y0, g.pen.y - 0.2f * g.size);  // descenders
        y1 = std::max(y1, g.pen.y + 0.73f * g.size);  // caps
    }
    if (x0 > x1) return r;
    auto mapX = [&](float x) { return r.x0 + (x - local.x) / local.width * r.w(); };
    auto mapY = [&](float y) { return r.y0 + (y - local.y) / local.height * r.h(); };
    return {mapX(x0), mapY(y0), mapX(x1), mapY(y1)};
}

bool shownOnScreen(const Graphic& g) {
    if (!g.gameObject().activeInHierarchy() || !g.enabled()) return false;
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (const auto* group = t->gameObject().GetComponent<CanvasGroup>(); group && group->enabled() && group->alpha <= 0.01f)
            return false;
    return true;
}

bool isAncestor(const SceneObject& a, const SceneObject& of) {
    for (const Transform* t = &of.transform(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

// The control a tap at the middle of `o` reaches, as the event system picks it.
SceneObject* reached(const SceneObject& o) {
    const Box b = boxOf(*RectTransform::Of(o));
    const float k = canvasOf(o)->scaleFactor();
    const Vec2 middle((b.x0 + b.x1) * 0.5f * k, (b.y0 + b.y1) * 0.5f * k);
    return EventSystem::Raycast(*SceneManager::GetActiveScene(), middle);
}

size_t words(const std::string& text) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string w; in >> w;)
        if (std::any_of(w.begin(), w.end(), [](unsigned char c) { return std::isalpha(c); })) ++n;
    return n;
}

class TouchLayout : public test::FrontendTest {
protected:
    std::shared_ptr<HouseAds> ads;

    void SetUp() override {
        FrontendTest::SetUp();
        ads = std::make_shared<HouseAds>();
        Engine::instance().AddModule(ads);
        AdService::instance().SetPresenter(ads->MakePresenter());
        AdService::instance().SetEnabled(true);
        SceneManager::Register("Game", [](Scene& s) { content::BuildGameScene(s); });
        SceneManager::Register("Gameplay_city", [](Scene& s) { content::BuildPracticeScene(s); });
    }
    void TearDown() override {
        Screen::SetSize(1280, 720);
        Text::SetTextScale(1.0f);
        SafeArea::Reset();
        FrontendTest::TearDown();
    }

    // Takes every banner up away as a player does: the first OK shows a banner still typing
    // whole, the OK on the next frame closes them all.
    static void okBanners() {
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 4; ++i) press("HUD/Banners/Banner" + std::to_string(i) + "/Ok");
            Step();
        }
    }

    // The tappable things shown and reachable: buttons, sliders and the on-screen controls.
    static std::vector<const SceneObject*> tappables() {
        std::vector<const SceneObject*> out;
        auto take = [&](const Component& c) {
            const SceneObject& o = c.gameObject();
            if (!o.activeInHierarchy() || !RectTransform::Of(o) || !canvasOf(o)) return;
            const Graphic* g = o.GetComponent<Graphic>();
            if (!g || !g->raycastTarget || !shownOnScreen(*g)) return;
            // Under a dialog's shade it takes no tap: only what a tap at its middle reaches counts.
            SceneObject* top = reached(o);
            if (!top || !isAncestor(o, *top)) return;
            out.push_back(&o);
        };
        Scene& s = scene();
        for (Button* b : s.FindObjectsOfType<Button>()) take(*b);
        for (Slider* b : s.FindObjectsOfType<Slider>())
            if (b->interactable) take(*b);
        for (TouchButton* b : s.FindObjectsOfType<TouchButton>()) take(*b);
        for (TouchStick* b : s.FindObjectsOfType<TouchStick>()) take(*b);
        return out;
    }

    void check(const std::string& where) {
        UiLayout::Update(scene());
        Step();  // boxes that grow with their text take this frame's sizes
        UiLayout::Update(scene());
        const auto taps = tappables();
        EXPECT_GT(taps.size(), 0u) << where << ": nothing to tap";
        for (size_t i = 0; i < taps.size(); ++i) {
            const Box b = boxOf(*RectTransform::Of(*taps[i]));
            EXPECT_TRUE(b.w() >= 97.0f && b.h() >= 97.0f) << where << ": " << taps[i]->path() << " is " << b.w() << " x " << b.h();
            for (size_t j = 0; j < i; ++j) {
                if (canvasOf(*taps[i]) != canvasOf(*taps[j])) continue;
                if (isAncestor(*taps[i], *taps[j]) || isAncestor(*taps[j], *taps[i])) continue;
                const Box o = boxOf(*RectTransform::Of(*taps[j]));
                EXPECT_GE(b.gap(o), 15.5f) << where << ": " << taps[i]->path() << " " << b << " is " << b.gap(o)
                                           << " from " << taps[j]->path() << " " << o;
            }
            // A control that cannot act says why when tapped.
            if (const Button* btn = taps[i]->GetComponent<Button>(); btn && !btn->IsInteractable())
                EXPECT_GT(btn->onRefused.listenerCount(), 0) << where << ": " << taps[i]->path() << " is off and says nothing";
        }

        // Every card, plate and button shown lies on the screen: none runs off an edge (a shade
        // or backdrop as large as the screen may).
        for (Image* img : scene().FindObjectsOfType<Image>()) {
            const Canvas* cv = img->gameObject().activeInHierarchy() ? canvasOf(img->gameObject()) : nullptr;
            if (!cv || !shownOnScreen(*img) || img->color.a < 0.3f) continue;
            const Box b = boxOf(*RectTransform::Of(img->gameObject()));
            const float k = cv->scaleFactor();
            const Box screen{0, 0, Screen::width() / k, Screen::height() / k};
            if (b.w() >= screen.w() - 1.0f || b.h() >= screen.h() - 1.0f) continue;
            EXPECT_TRUE(b.inside(screen, 1.0f)) << where << ": " << img->gameObject().path() << " " << b << " runs off the screen "
                                                << screen;
        }

        // A card or plate that takes no tap (a TURN card, a note, a label's plate) lies clear of
        // every control not its own: drawn over one it hides what the control says, under one
        // the control hides part of it. Only a backdrop drawn behind (a panel's plate, a
        // dialog's shade) may hold a control whole.
        std::map<const SceneObject*, int> order;  // drawing order
        WalkUi(scene(), [&](const UiNode& n) { order[n.object] = n.order; });
        for (Image* img : scene().FindObjectsOfType<Image>()) {
            const Canvas* cv = img->gameObject().activeInHierarchy() ? canvasOf(img->gameObject()) : nullptr;
            if (!cv || img->raycastTarget || !shownOnScreen(*img) || img->color.a < 0.3f) continue;
            const Box b = boxOf(*RectTransform::Of(img->gameObject()));
            // Under a dialog's card it is not seen.
            bool covered = false;
            const Vec2 middle((b.x0 + b.x1) * 0.5f * cv->scaleFactor(), (b.y0 + b.y1) * 0.5f * cv->scaleFactor());
            for (const UiRaycastHit& hit : EventSystem::RaycastAll(scene(), middle)) {
                const auto* over = dynamic_cast<const Image*>(hit.graphic);
                covered |= hit.order > order[&img->gameObject()] && over && over->color.a > 0.3f &&
                           !isAncestor(img->gameObject(), hit.graphic->gameObject()) &&
                           !isAncestor(hit.graphic->gameObject(), img->gameObject());
            }
            if (covered) continue;
            for (const SceneObject* tap : taps) {
                if (canvasOf(*tap) != cv || isAncestor(*tap, img->gameObject()) || isAncestor(img->gameObject(), *tap)) continue;
                const Box o = boxOf(*RectTransform::Of(*tap));
                if (order[&img->gameObject()] < order[tap] && o.inside(b, 2.0f)) continue;
                EXPECT_FALSE(b.overlaps(o, 2.0f)) << where << ": " << img->gameObject().path() << " " << b << " lies on "
                                                  << tap->path() << " " << o;
            }
        }

        // The labels: inside their boxes, clear of each other, large enough to read.
        const float strip = SafeArea::topStrip();
        std::vector<std::pair<const Text*, Box>> inks;
        for (Text* t : scene().FindObjectsOfType<Text>()) {
            if (t->text.empty() || !shownOnScreen(*t) || !canvasOf(t->gameObject())) continue;
            const std::string name = where + ": \"" + t->text.substr(0, 40) + "\" (" + t->gameObject().path() + ")";
            const Box ink = inkOf(*t), rect = boxOf(*RectTransform::Of(t->gameObject()));
            EXPECT_TRUE(ink.inside(rect, 3.0f)) << name << " runs out of its box: ink " << ink << " box " << rect;
            // A label on a plate, a pill or a button stays on it.
            if (const Transform* p = t->transform().parent())
                if (const Image* plate = p->gameObject().GetComponent<Image>(); plate && shownOnScreen(*plate))
                    EXPECT_TRUE(ink.inside(boxOf(*RectTransform::Of(p->gameObject())), 3.0f))
                        << name << " runs off its " << p->gameObject().name << ": ink " << ink << " plate "
                        << boxOf(*RectTransform::Of(p->gameObject()));
            // Nor does it run into an icon beside it.
            if (const Transform* p = t->transform().parent())
                for (int k = 0; k < p->childCount(); ++k) {
                    const SceneObject& sib = p->GetChild(k)->gameObject();
                    const Image* icon = sib.GetComponent<Image>();
                    if (&sib == &t->gameObject() || !icon || !shownOnScreen(*icon) || icon->color.a < 0.9f) continue;  // a glow behind is no icon
                    const Box ib = boxOf(*RectTransform::Of(sib));
                    if (ib.w() * ib.h() > 0.5f * rect.w() * rect.h()) continue;  // a plate behind it, not an icon
                    EXPECT_FALSE(ink.overlaps(ib, 2.0f)) << name << " runs into " << sib.path() << ": ink " << ink << " icon " << ib;
                }
            const float size = t->effectiveFontSize();
            if (words(t->text) >= 4)
                EXPECT_GE(size, content::ui::kReadSize - 0.5f) << name << ": running text at " << size;
            else
                EXPECT_GE(size, 22.0f) << name << ": a caption at " << size;
            // Nothing of ours under the ad strip.
            const Canvas* cv = canvasOf(t->gameObject());
            if (strip > 0 && cv->area == CanvasArea::Safe) {
                const Rect below = SafeArea::ScreenRect(true);  // screen pixels, the strip above it
                EXPECT_LE(ink.y1 * cv->scaleFactor(), below.y + below.height + 1.0f) << name << " lies under the ad strip";
            }
            // Only what is in view is read against the rest: a label under a dialog's card or
            // shade is not.
            const Vec2 middle((ink.x0 + ink.x1) * 0.5f * cv->scaleFactor(), (ink.y0 + ink.y1) * 0.5f * cv->scaleFactor());
            bool covered = false;
            for (const UiRaycastHit& hit : EventSystem::RaycastAll(scene(), middle)) {
                const auto* img = dynamic_cast<const Image*>(hit.graphic);
                if (hit.order > order[&t->gameObject()] && img && img->color.a > 0.3f &&
                    !isAncestor(hit.graphic->gameObject(), t->gameObject()))
                    covered = true;
            }
            if (covered) continue;
            inks.emplace_back(t, ink);
        }
        // Nor does a label lie under a control that is not its own.
        for (const auto& [t, ink] : inks)
            for (const SceneObject* tap : taps)
                if (canvasOf(*tap) == canvasOf(t->gameObject()) && !isAncestor(*tap, t->gameObject()))
                    EXPECT_FALSE(ink.overlaps(boxOf(*RectTransform::Of(*tap)), 2.0f))
                        << where << ": \"" << t->text.substr(0, 30) << "\" " << ink << " lies under " << tap->path() << " "
                        << boxOf(*RectTransform::Of(*tap));
        for (size_t i = 0; i < inks.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const Text& a = *inks[i].first;
                const Text& b = *inks[j].first;
                if (canvasOf(a.gameObject()) != canvasOf(b.gameObject())) continue;
                EXPECT_FALSE(inks[i].second.overlaps(inks[j].second, 2.0f))
                    << where << ": \"" << a.text.substr(0, 30) << "\" " << inks[i].second << " lies on \"" << b.text.substr(0, 30)
                    << "\" " << inks[j].second;
            }
    }

    static void toMenu() {
        Open("MainMenu");
        SlideIn();
        Seconds(1.1f);  // the ad banner comes up a second in
    }
    static void toLevel(int level) {
        PlayerPrefs::SetInt("unlockedlevel", 22);
        GameManager::levels = level;
        AdService::instance().HideBanner();  // a level is chosen in the level selection, which hides it
        Open("Game");
    }
    // The first target (the clearing blade's pick-up point) set down at a bearing and distance
    // from the tractor (degrees clockwise from its heading, metres), the tractor running at
    // `kmh`, the chase view settled behind it.
    static void setTargetAt(float bearing, float metres, float kmh) {
        GameManager* gm = GameManager::instance();
        SceneObject* tractor = gm->playerVehicles[0].get();
        const Vec3 at = tractor->transform().position(), f = tractor->transform().forward();
        const float yaw = std::atan2(f.x, f.z) + glm::radians(bearing);
        gm->playerTools[3]->transform().setPosition({at.x + metres * std::sin(yaw), 0, at.z + metres * std::cos(yaw)});
        Seconds(0.5f);
        tractor->GetComponent<VehicleController>()->body()->setVelocity(f * (kmh / 3.6f));
        Step(2);
    }
    static void startLevel() {
        ASSERT_TRUE(press("PanelsCanvas/MissionPanel/Card/Ok"));
        Seconds(0.5f);
    }
};

TEST_F(TouchLayout, EveryScreenAndPanelFitsAThumbAtEveryShapeAndTextSize) {
    struct State {
        const char* what;
        std::function<void()> reach;
    };
    const std::vector<State> states = {
        {"first start's terms", [] { Open("Splash"); SlideIn(); }},
        {"main menu with the daily reward", [] { toMenu(); }},
        {"main menu", [] { toMenu(); press("Canvas/DailyRewardPanel/Card/Back"); SlideIn(); }},
        {"settings", [] { toMenu(); press("Canvas/DailyRewardPanel/Card/Back"); SlideIn(); press("Settings"); SlideIn(); }},
        {"exit dialog", [] { toMenu(); press("Canvas/DailyRewardPanel/Card/Back"); SlideIn(); press("Exit"); SlideIn(); }},
        {"garage", [] { AdService::instance().ShowBanner(); Open("VehicalSelection"); Seconds(1.0f); }},
        {"garage, a scheme to buy", [] {
             AdService::instance().ShowBanner();
             Open("VehicalSelection");
             Seconds(1.0f);
             press("Canvas/Schemes0/Camouflage");
             Step();
         }},
        {"farms, the wheat farm locked", [] { AdService::instance().ShowBanner(); Open("Level Selection"); SlideIn(); }},
        {"the locked farm's notice", [] {
             Open("Level Selection");
             FindObjectOfType<LevelHandelers>()->modeSelection2();
             FindObjectOfType<LevelHandelers>()->Onlevel_select();
             SlideIn();
         }},
        {"corn levels, some locked", [] {
             PlayerPrefs::SetInt("unlockedlevel", 4);
             Open("Level Selection");
             press("Corn Farm");
             SlideIn();
         }},
        {"mission", [] { toLevel(0); Step(); }},
        {"the first banner", [] { toLevel(0); Step(); startLevel(); }},
        {"driving", [] { toLevel(0); Step(); startLevel(); okBanners(); Seconds(0.5f); }},
        {"driving with the blade hitched", [] {
             toLevel(0);
             Step();
             startLevel();
             okBanners();
             GameManager::instance()->playerVehicles[0]->GetComponent<Farm_Machinery>()->SwitchMachines(
                 MachineType::Plaining_Machine);
             Seconds(0.5f);
             okBanners();
             Seconds(0.5f);
         }},
        {"carrying the blade into the plow's point, the blade switched off", [] {
             toLevel(0);
             Step();
             startLevel();
             okBanners();
             GameManager* gm = GameManager::instance();
             SceneObject* tractor = gm->playerVehicles[0].get();
             tractor->GetComponent<Farm_Machinery>()->SwitchMachines(MachineType::Plaining_Machine);
             Seconds(0.5f);
             okBanners();
             gm->ActivateMachine();
             const Vec3 plow = gm->playerTools[ImplementSlot(MachineType::Plowing_Machine)]->transform().position();
             tractor->transform().setPosition(plow + Vec3(0, 0.3f, 0));
             Seconds(0.5f);
         }},
        {"the target behind on the left: TURN BACK", [] {
             toLevel(0);
             Step();
             startLevel();
             okBanners();
             setTargetAt(-150, 30, 0);
             EXPECT_TRUE(scene().Find("HUD/TurnBackLeft", true)->activeInHierarchy());
         }},
        {"the target behind on the right: TURN BACK under AUTO", [] {
             toLevel(0);
             Step();
             startLevel();
             okBanners();
             setTargetAt(150, 30, 0);
             EXPECT_TRUE(scene().Find("HUD/TurnBackRight", true)->activeInHierarchy());
         }},
        {"too close to turn in: the back-up hint", [] {
             toLevel(0);
             Step();
             startLevel();
             okBanners();
             setTargetAt(-120, 8, 25);
             EXPECT_NE(VHUD_Managera::instance()->note->shown(), "");
         }},
        {"a harvester's first banner, typed out", [] {
             toLevel(17);
             Step();
             startLevel();
             Seconds(6.0f);
         }},
        {"harvester driving", [] {
             toLevel(6);
             Step();
             startLevel();
             okBanners();
             Seconds(0.5f);
         }},
        {"pause", [] { toLevel(0); Step(); startLevel(); press("HUD/HudButtons/Pause"); SlideIn(); }},
        {"help", [] { toLevel(0); Step(); startLevel(); press("HUD/HudButtons/Help"); SlideIn(); }},
        {"level complete", [] {
             toLevel(0);
             Step();
             startLevel();
             LeveLManager::instance()->LevelCompleted(0, true, -1);
             Seconds(1.0f);
         }},
        {"level failed", [] {
             toLevel(0);
             Step();
             startLevel();
             LeveLManager::instance()->LevelCompleted(0, false, 1);
             Seconds(1.0f);
         }},
        {"level complete, its ad closed", [this] {
             toLevel(0);
             Step();
             startLevel();
             LeveLManager::instance()->LevelCompleted(0, true, -1);
             Seconds(1.0f);
             ads->CloseInterstitial();
             Step();
         }},
        {"level failed, its ad closed", [this] {
             toLevel(0);
             Step();
             startLevel();
             LeveLManager::instance()->LevelCompleted(0, false, 1);
             Seconds(1.0f);
             ads->CloseInterstitial();
             Step();
         }},
        {"rate us", [this] {
             toLevel(0);
             Step();
             startLevel();
             LeveLManager::instance()->LevelCompleted(0, true, -1);
             Seconds(1.0f);
             ads->CloseInterstitial();
             press("PanelsCanvas/LevelCompletePanel/Card/Review");
             Step();
         }},
        {"practice farm under the ad strip", [] {
             AdService::instance().ShowBanner();
             Open("Gameplay_city");
             Step();
             startLevel();
             okBanners();
             Seconds(0.5f);
         }},
        {"practice farm paused", [] {
             AdService::instance().ShowBanner();
             Open("Gameplay_city");
             Step();
             startLevel();
             press("HUD/HudButtons/Pause");
             SlideIn();
         }},
    };
    struct Size {
        int w, h;
    };
    for (Size sz : {Size{1280, 720}, Size{1600, 720}, Size{2048, 1536}, Size{2560, 1080}})
        for (int textSize : {SettingPanel::Normal, SettingPanel::Large})
            for (const State& st : states) {
                const std::string where = std::string(st.what) + " at " + std::to_string(sz.w) + "x" + std::to_string(sz.h) +
                                          (textSize == SettingPanel::Large ? ", large text" : "");
                SCOPED_TRACE(where);
                PlayerPrefs::DeleteAll();
                ads->Shutdown();
                AdService::instance().Reset();
                AdService::instance().SetPresenter(ads->MakePresenter());
                AdService::instance().SetEnabled(true);
                AdService::instance().Initialize();
                resetStatics();
                Screen::SetSize(sz.w, sz.h);
                Text::SetTextScale(SettingPanel::TextScaleFor(textSize));
                st.reach();
                check(where);
            }
}

// Every control of the pause panel and the settings dialog says what it is on its face: a
// label of its own ("Graphics" on the quality's slider, whose ends alone say only "Low" and
// "High").
TEST_F(TouchLayout, EveryControlOfThePauseAndSettingsPanelsNamesItself) {
    struct Panel {
        const char* what;
        const char* path;
        std::function<void()> reach;
    } panels[] = {
        {"pause", "PanelsCanvas/PausePanel", [] { toLevel(0); Step(); startLevel(); press("HUD/HudButtons/Pause"); SlideIn(); }},
        {"settings", "Canvas/SettingsDialog", [] {
             toMenu();
             press("Canvas/DailyRewardPanel/Card/Back");
             SlideIn();
             press("Settings");
             SlideIn();
         }},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.what);
        PlayerPrefs::DeleteAll();
        resetStatics();
        p.reach();
        SceneObject* panel = scene().Find(p.path, true);
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        std::vector<const Selectable*> controls;
        for (Button* b : scene().FindObjectsOfType<Button>()) controls.push_back(b);
        for (Slider* sl : scene().FindObjectsOfType<Slider>()) controls.push_back(sl);
        int seen = 0, sliders = 0;
        for (const Selectable* c : controls) {
            const SceneObject& o = c->gameObject();
            if (!o.activeInHierarchy() || !isAncestor(*panel, o)) continue;
            ++seen;
            sliders += dynamic_cast<const Slider*>(c) ? 1 : 0;
            // The words shown on it, but an end's name: that says where, not what.
            std::string name;
            std::function<void(const Transform&)> read = [&](const Transform& t) {
                if (!t.gameObject().activeInHierarchy()) return;
                if (const Text* x = t.gameObject().GetComponent<Text>(); x && x->text != "Low" && x->text != "High")
                    name += x->text;
                for (int i = 0; i < t.childCount(); ++i) read(*t.GetChild(i));
            };
            read(o.transform());
            EXPECT_NE(name.find_first_not_of(' '), std::string::npos) << o.path() << " has no name on it";
        }
        EXPECT_GT(seen, 8) << "the panel's controls";
        EXPECT_EQ(sliders, 1) << "the graphics slider is among them";
    }
}

}  // namespace
}  // namespace hm

/*
 * Builds the pieces menu scenes are put together from: canvases, audio, coin counters, dialogs,
 * sliders, a loading screen and the farm behind them. The builders create objects under a given
 * parent and hand back the part the caller goes on to use, such as the text to write or the slider
 * to move. Dialogs and the loading overlay are returned hidden, for the caller to show. Larger
 * pieces reuse smaller ones: PillTrack serves both the sliders and the loading bar, and Dialog's
 * card is found again by CardOf.
 */
#include "uikit/MenuKit.h"

#include <cmath>

#include "uikit/LoadingRunner.h"
#include "assets/Models.h"
#include "assets/Sounds.h"
#include "assets/Vehicles.h"
#include "controls/Tweening.h"
#include "core/LeveLManager.h"
#include "uikit/FitCanvas.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"

namespace hm::content::menu {

using namespace ui;

SceneObject* Canvas(Scene& s, const std::string& name, int sortingOrder) {
    SceneObject* c = MakeCanvas(s, name, sortingOrder);
    // FitCanvas sets the scaling match when enabled and on each update, so a match set by hand on
    // this canvas does not last.
    c->AddComponent<FitCanvas>();
    return c;
}

AudioManager* AddAudio(Scene& s, SceneObject* holder) {
    holder->AddComponent<AudioSource>();
    auto* audio = holder->AddComponent<AudioManager>();
    // Each sound is stored with its name, in the order sounds::Names gives.
    for (auto name : sounds::Names()) audio->gameSounds.push_back({std::string(name), sounds::Named(name)});
    audio->backgroundMusic = sounds::BackgroundMusic();
    return audio;
}

// A null `audio` leaves the button without a click sound. The listener is bound by a string, so
// the compiler will not notice if the method is renamed.
void Clicks(Button* b, AudioManager* audio) {
    if (audio) b->onClick.AddPersistentListener(audio, "PlayButtonSound");
}

// Returns the amount label, which shows "0000" until the caller writes to it. Pill and coin ignore
// the pointer, as they are only a display.
Text* CoinCounter(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset) {
    Image* pill = MakeImage(s, parent, name, anchor, offset, {230, 66}, "pill", palette::panel);
    pill->type = ImageType::Sliced;
    pill->raycastTarget = false;
    Image* coin = MakeImage(s, &pill->transform(), "Coin", Left, {8, 0}, {54, 54}, "coin", Color::white());
    // With the pivot on its left edge the coin covers 8 to 62 of the pill's 230 units; the amount,
    // 160 wide and centred at 115 + 28 = 143, starts at 63, just clear of it.
    coin->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
    coin->raycastTarget = false;
    Text* t = MakeLabel(s, &pill->transform(), "Amount", "0000", 36, palette::gold, Center, {28, 0}, {160, 60},
                        TextAnchor::MiddleCenter, true);
    t->shadow = true;
    return t;
}

void SlideIn(SceneObject* group) {
    group->AddComponent<Tweening>();
    Transform& t = group->transform();
    // Moves the group left by 640 - kParkedX from where it stands now. Place the group before
    // calling this, and call it once, since a second call would shift it again.
    t.setLocalPosition(t.localPosition() - Vec3(Canvas::kReferenceWidth * 0.5f - Tweening::kParkedX, 0, 0));
}

SceneObject* Band(Scene& s, Transform* parent, const std::string& name, float anchorY, float pivotY, float y,
                  float height) {
    SceneObject* o = MakeRect(s, parent, name, {0.5f, anchorY}, {0, y}, {0, height}, {0.5f, pivotY});
    auto* rt = o->GetComponent<RectTransform>();
    // Anchored at both sides, the width of 0 given above means exactly as wide as the parent. Both
    // anchors share anchorY, so `height` remains a plain height.
    rt->setAnchorMin({0, anchorY});
    rt->setAnchorMax({1, anchorY});
    return o;
}

// The root is a shade filling `parent`, with the card as its child, so showing or hiding the root
// takes the whole dialog along. Callers add their content to the card, which CardOf fetches.
SceneObject* Dialog(Scene& s, Transform* parent, const std::string& name, Vec2 size, const std::string& title,
                    const Color& titleColor, bool slides) {
    SceneObject* root = MakeFill(s, parent, name);
    Image* shade = root->AddComponent<Image>();
    shade->sprite = Sprites::Get("white");
    shade->color = palette::shade;
    Image* card = MakePanel(s, &root->transform(), "Card", Center, {0, -40}, size, palette::panelLight);
    // The ribbon takes 72 % of the card's width up to 620: a card 700 wide gets 504, one 1000 wide
    // gets 620. The title's box repeats the sum less 20, so change both together.
    Image* ribbon = MakePanel(s, &card->transform(), "Ribbon", Top, {0, 34}, {std::min(size.x * 0.72f, 620.0f), 88},
                              titleColor);
    Text* t = MakeLabel(s, &ribbon->transform(), "Title", title, 44, palette::paper, Center, {0, 2},
                        {std::min(size.x * 0.72f, 620.0f) - 20, 80}, TextAnchor::MiddleCenter, true);
    t->shadow = true;
    // A long title stays on one line and shrinks to fit the ribbon.
    t->wrap = false;
    t->bestFit = true;
    // Only the card slides; the shade stays in place and covers the parent throughout.
    if (slides) SlideIn(&card->gameObject());
    root->SetActive(false);
    return root;
}

// The name has to match the one Dialog gives its card.
Transform* CardOf(SceneObject* dialog) { return dialog->transform().Find("Card"); }

Button* CloseButton(Scene& s, Transform* card, const std::string& name) {
    // Over the card's corner, clear of the title ribbon.
    return MakeIconButton(s, card, name, "cross", "CLOSE", TopRight, {30, 30}, {124, kTarget}, palette::red);
}

// Turns `rect` itself into the track and returns the fill inside it. The caller still has to hand
// that fill to a Slider as its fillRect, or it just covers the track.
SceneObject* PillTrack(Scene& s, SceneObject* rect, const Color& trackColor) {
    Image* track = rect->AddComponent<Image>();
    track->sprite = Sprites::Get("pill");
    track->type = ImageType::Sliced;
    track->color = trackColor;
    SceneObject* fill = MakeFill(s, &rect->transform(), "Fill");
    Image* fillImg = fill->AddComponent<Image>();
    fillImg->sprite = Sprites::Get("pill");
    fillImg->type = ImageType::Sliced;
    fillImg->color = palette::green;
    return fill;
}

// Expects `rect` to be 30 high, as MakeSlider makes it; with another height the knob is no longer
// round.
Slider* DressSlider(Scene& s, SceneObject* rect, const Color& trackColor, float knob) {
    SceneObject* fill = PillTrack(s, rect, trackColor);
    // Fill and handle let the pointer through to the track, the object that holds the Slider.
    fill->GetComponent<Image>()->raycastTarget = false;
    Image* handle = MakeImage(s, &rect->transform(), "Handle", Left, {0, 0}, {knob, knob}, "circle", palette::paper);
    handle->raycastTarget = false;
    auto* slider = rect->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->gameObject().GetComponent<RectTransform>();
    // Needs both rects assigned, so that fill and handle are placed for the starting value.
    slider->UpdateVisuals();
    // The slider stretches its handle over the track's height (30): this much more makes it round.
    handle->gameObject().GetComponent<RectTransform>()->setSizeDelta({knob, knob - 30});
    return slider;
}

Slider* MakeSlider(Scene& s, Transform* parent, const std::string& name, Vec2 anchor, Vec2 offset, float width) {
    // For this knob of 48 the handle's extra height is 48 - 30 = 18, and 30 + 18 gives 48 again.
    return DressSlider(s, MakeRect(s, parent, name, anchor, offset, {width, 30}), Color(0, 0, 0, 0.22f), 48);
}

// The result carries the root to show, the bar to fill and the percent label to write; the rest is
// fixed decoration.
Loading LoadingOverlay(Scene& s, Transform* canvas, const std::string& caption) {
    Loading l;
    l.root = MakeFill(s, canvas, "Loading");
    Image* bg = l.root->AddComponent<Image>();
    bg->sprite = Sprites::Get("white");
    bg->color = Color::Hex(0x173022);
    Transform* t = &l.root->transform();
    // Made before the texts and the bar, so it is drawn behind them.
    SceneObject* glow = MakeFill(s, t, "Glow");
    Image* g = glow->AddComponent<Image>();
    g->sprite = Sprites::Get("gradient");
    g->color = Color::Hex(0x3f7a4c);
    g->raycastTarget = false;
    Text* title = MakeLabel(s, t, "Title", "HARROWMERE", 84, palette::gold, Center, {0, 150}, {1000, 110},
                            TextAnchor::MiddleCenter, true);
    title->shadow = true;
    MakeLabel(s, t, "Caption", caption, kReadSize, palette::paper, Center, {0, 70}, {1000, 56}, TextAnchor::MiddleCenter, true);
    // The little tractor drives while the bar fills.
    AddLoadingRunner(s, t, {0, -10});
    SceneObject* sl = MakeRect(s, t, "Bar", Center, {0, -110}, {700, 38});
    SceneObject* fill = PillTrack(s, sl, Color(0, 0, 0, 0.5f));
    l.bar = sl->AddComponent<Slider>();
    l.bar->fillRect = fill->GetComponent<RectTransform>();
    // The bar only reports progress: the player cannot drag it, and without a transition it does
    // not take on a disabled look.
    l.bar->interactable = false;
    l.bar->transition = SelectableTransition::None;
    l.bar->SetValueWithoutNotify(0.0f);
    l.label = MakeLabel(s, t, "Percent", LeveLManager::LoadingLabel(0), 28, palette::paper, Center, {0, -175},
                        {300, 60}, TextAnchor::MiddleCenter, true);
    MakeLabel(s, t, "Tip", "Tip: coins from every level buy new paint in the garage.", kReadSize, Color(1, 1, 1, 0.85f),
              Bottom, {0, 30}, {1200, 100}, TextAnchor::MiddleCenter);
    l.root->SetActive(false);
    return l;
}

namespace {

float hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

MaterialPtr tiled(const Color& a, const Color& b, int cells, float repeat, const std::string& name) {
    // White, so the noise shows `a` and `b` untinted.
    auto m = Material::Create(name, Color::white());
    m->setMainTexture(Texture2D::Noise(128, cells, 3, a, b, 7));
    m->mainTextureScale = {repeat, repeat};
    return m;
}

}  // namespace

// Builds the scenery in code around the origin and looks at it from the given camera position.
// Nothing in it is left to chance, so a menu shows the same farm each time.
void Diorama(Scene& s, const Vec3& cameraPos, const Vec3& lookAt) {
    auto& rs = RenderSettings::Of(s);
    rs.fogDensity = 0.006f;
    SceneObject* sun = s.CreateObject("Sun");
    sun->transform().setEulerAngles({38, -50, 0});
    sun->AddComponent<Light>()->intensity = 1.15f;

    SceneObject* world = s.CreateObject("Farm");
    Transform* w = &world->transform();
    AddModel(s, w, "Ground", MeshBuilder::Plane(600, 600, 1, 1, 1), {0, 0, 0}, {0, 0, 0},
             tiled(Color::Hex(0x5d9b3f), Color::Hex(0x82bd57), 16, 50, "Grass"));
    // Lifted 0.02 above the ground, and the fields 0.03, because surfaces at the same height would
    // flicker through each other.
    AddModel(s, w, "Yard", MeshBuilder::Plane(40, 30, 1, 1, 1), {0, 0.02f, 0}, {0, 0, 0},
             tiled(Color::Hex(0xa58459), Color::Hex(0xc2a273), 24, 5, "Dirt"));
    // Fields in rows beyond the yard: ripe corn and fresh furrows.
    const Color rows[3][2] = {{Color::Hex(0xd7b84a), Color::Hex(0xe9cf6a)},
                              {Color::Hex(0x6b4b2e), Color::Hex(0x7d5a39)},
                              {Color::Hex(0x6f9e3a), Color::Hex(0x8cbc4b)}};
    // Centres fall at x = -70, -4 and 62; with fields 60 wide that leaves strips of 6 between
    // them.
    for (int i = 0; i < 3; ++i)
        AddModel(s, w, "Field", MeshBuilder::Plane(60, 34, 1, 1, 1), {-70.0f + i * 66.0f, 0.03f, 48}, {0, 0, 0},
                 tiled(rows[i][0], rows[i][1], 32, 6, "Field"));
    AddModel(s, w, "Barn", Barn(), {-14, 0, 12}, {0, 20, 0});
    AddModel(s, w, "Silo", Silo(), {-26, 0, 20});
    AddModel(s, w, "Silo2", Silo(), {-31, 0, 13});
    AddModel(s, w, "Shed", Shed(), {14, 0, 14}, {0, -15, 0});
    // Two rows of four: bale 5 has i % 4 = 1 and i / 4 = 1, so it lies at x 5.7, z 7.6.
    for (int i = 0; i < 8; ++i) AddModel(s, w, "HayBale", HayBale(), {4.0f + (i % 4) * 1.7f, 0, 6.0f + (i / 4) * 1.6f});
    // Segments 10 long set 10 apart join into one fence, just before the fields, which begin at z
    // = 31.
    for (int i = 0; i < 8; ++i) AddModel(s, w, "Fence", FenceSegment(10), {-40.0f + i * 10, 0, 28});
    for (int i = 0; i < 70; ++i) {
        // Turning by the golden angle, about 137.5 degrees in radians, spreads the trees all round
        // without visible spokes; the hash sets each one 60 to 200 units out.
        const float a = i * 2.39996f, r = 60.0f + hash(i, 7) * 140.0f;
        const Vec3 p(std::cos(a) * r, 0, std::sin(a) * r);
        // The fields cover x from -100 to 92 and z from 31 to 65, so this box keeps trees off them
        // with some room to spare. Skipped trees are not placed elsewhere, so 70 is an upper
        // limit.
        if (p.z > 20.0f && p.z < 70.0f && std::fabs(p.x) < 110.0f) continue;  // the fields
        if (p.z < -10.0f && std::fabs(p.x) < 40.0f) continue;                   // the view
        AddModel(s, w, "Tree", Tree(6.0f + hash(i, 3) * 6.0f, i), p, {0, hash(i, 1) * 360.0f, 0});
    }
    BuildVehicleModel(s, w, VehicleKind::Tractor, {2, 0.15f, -2}, 205);
    BuildVehicleModel(s, w, VehicleKind::CornHarvester, {-6, 0.15f, 2}, 160);

    SceneObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition(cameraPos);
    cam->transform().LookAt(lookAt);
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 50.0f;
    // The ground's corners lie about 424 units from the origin, so a camera near the yard sees its
    // whole extent.
    c->farClipPlane = 700.0f;
    cam->AddComponent<AudioListener>();
}

}  // namespace hm::content::menu

/*
 * Builds the banner and the interstitial as ordinary scene objects, each under its own root
 * canvas. Requests come from AdService through a small presenter that refers to the module weakly.
 * bannerWanted_ holds what was asked for and banner_ what stands in the scene; BeginFrame rebuilds
 * the banner whenever the first is set without the second. The interstitial has no such flag, so
 * it is not put back once its object is gone.
 */
#include "platform/services/HouseAds.h"

#include <spdlog/spdlog.h>

#include "platform/input/Input.h"
#include "platform/services/AdService.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OsServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace hm {

namespace {

const Color kGreen = Color::Hex(0x2e7d32);
const Color kGreenLight = Color::Hex(0x4caf50);
const Color kPaper = Color::Hex(0xfff8ea);
const Color kInk = Color::Hex(0x27323a);
const Color kGold = Color::Hex(0xffc83d);

SceneObject* rect(Scene& s, Transform* parent, const char* name, Vec2 anchor, Vec2 offset, Vec2 size) {
    SceneObject* o = s.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->AnchorAt(anchor, offset, size, anchor);
    return o;
}

Image* image(SceneObject* o, const char* sprite, const Color& c, bool sliced = false) {
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprites::Get(sprite);
    img->color = c;
    if (sliced) img->type = ImageType::Sliced;
    return img;
}

Text* label(Scene& s, Transform* parent, const char* name, const std::string& text, float size, const Color& c,
            Vec2 anchor, Vec2 offset, Vec2 box, TextAnchor align, bool bold) {
    auto* t = rect(s, parent, name, anchor, offset, box)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    t->bold = bold;
    // Labels lie on top of buttons and would otherwise catch the touch meant for the button
    // beneath.
    t->raycastTarget = false;
    return t;
}

// Created without a parent, so the canvas is the root of its ad: everything else hangs below it,
// and destroying this one object takes the whole ad away.
SceneObject* canvas(Scene& s, const char* name, int order) {
    SceneObject* o = s.CreateObject(name);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    c->scaleMode = CanvasScaleMode::Expand;  // the whole ad on any screen shape
    c->area = CanvasArea::SafeWithStrip;     // the strip itself, clear only of the cut-outs
    return o;
}

// Used by both the banner strip and the Rate button. The result of OpenPage is dropped, since it
// logs its own failures.
void openStore() { OsServices::OpenPage(Page::Store); }

// Handed over to AdService, a static object that can outlive the module. Each call locks the weak
// pointer first; once the module is gone the banner calls do nothing and ShowInterstitial returns
// false, so AdService records it as not shown.
class Presenter : public AdPresenter {
public:
    explicit Presenter(std::weak_ptr<HouseAds> ads) : ads_(std::move(ads)) {}
    // Position and size are ignored: the house banner is the full-width strip at the top whatever
    // was asked for.
    void ShowBanner(AdPosition, AdSize) override {
        if (auto a = ads_.lock()) a->ShowBanner();
    }
    void HideBanner() override {
        if (auto a = ads_.lock()) a->HideBanner();
    }
    bool ShowInterstitial() override {
        auto a = ads_.lock();
        return a && a->ShowInterstitial();
    }

private:
    std::weak_ptr<HouseAds> ads_;
};

}  // namespace

// weak_from_this needs the module to be owned by a shared_ptr already; otherwise the presenter
// would get an empty pointer and never draw.
std::unique_ptr<AdPresenter> HouseAds::MakePresenter() { return std::make_unique<Presenter>(weak_from_this()); }

// Runs each frame, so a banner asked for while there was no active scene also appears here, as
// soon as there is one.
void HouseAds::BeginFrame() {
    // A scene load took the banner with the old scene: put it into the new one.
    if (bannerWanted_ && !banner_) placeBanner();
    // Back closes an interstitial, as a phone's back key closes a full-screen ad. The input
    // module, added first, has read this frame's keys already.
    if (interstitial_ && Input::GetKeyDown(KeyCode::Escape)) CloseInterstitial();
}

// Forgets the panels without destroying them, and drops the wish for a banner so that a later
// BeginFrame would not build one.
void HouseAds::Shutdown() {
    bannerWanted_ = false;
    banner_ = nullptr;
    interstitial_ = nullptr;
}

void HouseAds::placeBanner() {
    Scene* s = SceneManager::GetActiveScene();
    // banner_ stays null on this path, so BeginFrame tries again next frame while the banner is
    // still wanted.
    if (!s) return;
    SceneObject* root = canvas(*s, "HouseAds Banner", kBannerOrder);
    // The smart banner: the whole width of the screen, a fixed strip at the top.
    SceneObject* strip = s->CreateObject("Strip", &root->transform());
    auto* rt = strip->AddComponent<RectTransform>();
    // The anchors span the top edge from left to right, so a size delta of 0 in x means the full
    // parent width, and in y, where both anchors are at 1, the delta is the height itself. On a
    // parent 1920 units wide the strip is 1920 by 100. The top pivot makes it hang down from the
    // edge. The height has to stay kBannerHeight, because AdService reserves that much in
    // SafeArea.
    rt->setAnchorMin(Vec2(0.0f, 1.0f));
    rt->setAnchorMax(Vec2(1.0f, 1.0f));
    rt->setPivot(Vec2(0.5f, 1.0f));
    rt->setSizeDelta(Vec2(0.0f, AdService::kBannerHeight));
    rt->setAnchoredPosition(Vec2(0.0f));
    image(strip, "white", kGreen);
    strip->AddComponent<Button>()->onClick.AddListener(openStore);
    Transform* t = &strip->transform();
    auto* star = image(rect(*s, t, "Icon", Vec2(0.0f, 0.5f), Vec2(24.0f, 0.0f), Vec2(64.0f, 64.0f)), "star_gold", Color::white());
    // The icon and the tag lie over the strip; with their raycasts off, a touch on them reaches
    // the strip's button.
    star->raycastTarget = false;
    label(*s, t, "Message", "<b>Harrowmere</b>  \xc2\xb7  Rate us on the store!", 37.0f,
          kPaper, Vec2(0.5f, 0.5f), Vec2(0.0f, 0.0f), Vec2(960.0f, 90.0f), TextAnchor::MiddleCenter, false);
    auto* tag = image(rect(*s, t, "AdTag", Vec2(1.0f, 0.5f), Vec2(-20.0f, 0.0f), Vec2(70.0f, 44.0f)), "pill", kGold);
    tag->raycastTarget = false;
    label(*s, &tag->gameObject().transform(), "Label", "AD", 26.0f, kInk, Vec2(0.5f, 0.5f), Vec2(0.0f), Vec2(70.0f, 44.0f),
          TextAnchor::MiddleCenter, true);
    banner_ = root;
}

void HouseAds::ShowBanner() {
    // Noted before anything is built, so the request survives a missing scene. Asking again while
    // the banner stands does not stack a second one.
    bannerWanted_ = true;
    if (!banner_) placeBanner();
}

void HouseAds::HideBanner() {
    // Has to be cleared along with the object, or BeginFrame would put the banner back on the next
    // frame.
    bannerWanted_ = false;
    if (SceneObject* b = banner_.get()) Destroy(b);
    banner_ = nullptr;
}

// Builds shade, card and card contents in that order, parents before children. Returns false only
// when there is no active scene; while an ad is already up it builds nothing and still returns
// true.
bool HouseAds::ShowInterstitial() {
    if (interstitial_) return true;  // one at a time
    Scene* s = SceneManager::GetActiveScene();
    if (!s) return false;
    SceneObject* root = canvas(*s, "HouseAds Interstitial", kInterstitialOrder);
    // The shade takes every touch, so nothing under the ad can be pressed until it is closed.
    SceneObject* shade = s->CreateObject("Shade", &root->transform());
    shade->AddComponent<RectTransform>()->Stretch();
    image(shade, "white", Color(0.0f, 0.0f, 0.0f, 0.75f));
    Transform* card = &rect(*s, &root->transform(), "Card", Vec2(0.5f), Vec2(0.0f), Vec2(940.0f, 600.0f))->transform();
    image(&card->gameObject(), "panel", kPaper, true);
    label(*s, card, "Title", "Thanks for farming with us!", 40.0f, kInk, Vec2(0.0f, 1.0f), Vec2(40.0f, -150.0f),
          Vec2(680.0f, 60.0f), TextAnchor::MiddleLeft, true);
    label(*s, card, "Body",
          "Harrowmere is made by a small team. If the fields have treated you well, a few stars on the store "
          "help us grow the next harvest.",
          37.0f, kInk, Vec2(0.5f, 0.5f), Vec2(0.0f, -10.0f), Vec2(860.0f, 200.0f), TextAnchor::MiddleCenter, false);

    // The listeners below are stored in the buttons. A strong pointer in them would keep the
    // module alive as long as the panel exists, so they hold a weak one and do nothing once it is
    // gone.
    std::weak_ptr<HouseAds> self = weak_from_this();
    auto close = [self] {
        if (auto a = self.lock()) a->CloseInterstitial();
    };
    SceneObject* rate = rect(*s, card, "Rate", Vec2(0.5f, 0.0f), Vec2(0.0f, 40.0f), Vec2(380.0f, 104.0f));
    image(rate, "button", kGreenLight, true);
    // Closes the ad whether or not the store page could be opened.
    rate->AddComponent<Button>()->onClick.AddListener([close] {
        openStore();
        close();
    });
    label(*s, &rate->transform(), "Label", "Rate Harrowmere", 34.0f, kPaper, Vec2(0.5f), Vec2(0.0f), Vec2(360.0f, 100.0f),
          TextAnchor::MiddleCenter, true);
    // A thumb-sized close with its word on it, clear of the title.
    SceneObject* x = rect(*s, card, "Close", Vec2(1.0f, 1.0f), Vec2(-20.0f, -20.0f), Vec2(190.0f, 104.0f));
    image(x, "button", kInk, true);
    // The same closure serves Rate and Close, and Escape in BeginFrame ends in the same
    // CloseInterstitial.
    x->AddComponent<Button>()->onClick.AddListener(close);
    image(rect(*s, &x->transform(), "Icon", Vec2(0.0f, 0.5f), Vec2(20.0f, 0.0f), Vec2(40.0f, 40.0f)), "cross", kPaper)
        ->raycastTarget = false;
    label(*s, &x->transform(), "Label", "Close", 32.0f, kPaper, Vec2(1.0f, 0.5f), Vec2(-16.0f, 0.0f), Vec2(110.0f, 100.0f),
          TextAnchor::MiddleCenter, true);
    auto* tag = image(rect(*s, card, "AdTag", Vec2(0.0f, 1.0f), Vec2(24.0f, -24.0f), Vec2(70.0f, 44.0f)), "pill", kGold);
    tag->raycastTarget = false;
    label(*s, &tag->gameObject().transform(), "Label", "AD", 26.0f, kInk, Vec2(0.5f), Vec2(0.0f), Vec2(70.0f, 44.0f),
          TextAnchor::MiddleCenter, true);
    // From here on BeginFrame reacts to Escape, and further requests find an ad already up.
    interstitial_ = root;
    return true;
}

// With no ad up, get() gives null and nothing is destroyed, so repeated calls do no harm.
void HouseAds::CloseInterstitial() {
    if (SceneObject* i = interstitial_.get()) Destroy(i);
    interstitial_ = nullptr;
}

}  // namespace hm

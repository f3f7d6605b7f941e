/*
 * Builds small UI trees and wires them to the service scripts that run them. Each builder puts its
 * script on the object it makes and binds buttons to the script by method name, so those strings
 * must match the names the script registers. The rating and video scripts also receive the objects
 * they work on, in lists whose order carries meaning. Only the starting state is set here; what a
 * tap does lies in the scripts.
 */
#include "uikit/ServicePanels.h"

#include "uikit/UiKit.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"
#include "services/More_Rate_Script.h"
#include "services/NativeShareScrript.h"
#include "services/RewardedVideoManger.h"

namespace hm::content {

using namespace ui;

namespace {
// A null `audio` leaves the button silent, so the builders also work in a scene without a sound
// bank.
void click(Button* b, AudioManager* audio) {
    if (audio) b->onClick.AddPersistentListener(audio, "PlayButtonSound");
}
}  // namespace

// The script sits on the full-screen root, which is also the shade and the panel it is given as
// RateUsPanel; everything else hangs below that root, so hiding it hides the whole dialog.
More_Rate_Script* BuildRatePanel(Scene& s, Transform* canvas, AudioManager* audio, Button** closeOut) {
    SceneObject* root = MakeFill(s, canvas, "RateUsPanel");
    Image* shade = root->AddComponent<Image>();
    shade->sprite = Sprites::Get("white");
    shade->color = palette::shade;
    auto* rate = root->AddComponent<More_Rate_Script>();
    rate->RateUsPanel = root;
    Image* card = MakePanel(s, &root->transform(), "Card", Center, {0, 0}, {800, 500}, palette::panelLight);
    Transform* c = &card->transform();
    Image* ribbon = MakePanel(s, c, "Ribbon", Top, {0, 30}, {500, 86}, palette::gold);
    MakeLabel(s, &ribbon->transform(), "Title", "RATE US", 44, palette::paper, Center, {0, 2}, {500, 80},
              TextAnchor::MiddleCenter, true)
        ->shadow = true;
    MakeLabel(s, c, "Question", "How do you like Harrowmere?", kReadSize, palette::ink, Top, {0, -76}, {720, 50},
              TextAnchor::MiddleCenter, true);
    SceneObject* stars = MakeRect(s, c, "Stars", Center, {0, 44}, {620, 110});
    for (int i = 0; i < 5; ++i) {
        // Centres the row on the middle star: i = 0 lies two steps to the left, i = 2 at 0 and i =
        // 4 two steps to the right.
        const Vec2 at{(i - 2) * (kTarget + kGap), 0};
        SceneObject* star = MakeRect(s, &stars->transform(), "Star" + std::to_string(i + 1), Center, at, {kTarget, kTarget});
        Image* hit = star->AddComponent<Image>();
        hit->sprite = Sprites::Get("white");
        // The clear image gives the button its full square to hit, while the two star pictures
        // above it take no raycasts.
        hit->color = Color::clear();
        auto* b = star->AddComponent<Button>();
        click(b, audio);
        // The argument counts from 0, though the object names count from 1; it matches the star's
        // index in EmptyStars and FilledStars, which are filled in this same order.
        b->onClick.AddPersistentListener(rate, "ActivateStars", i);
        Image* empty = MakeImage(s, &star->transform(), "Empty", Center, {0, 0}, {96, 96}, "star_outline", palette::gold);
        Image* filled = MakeImage(s, &star->transform(), "Filled", Center, {0, 0}, {96, 96}, "star_gold", Color::white());
        empty->raycastTarget = filled->raycastTarget = false;
        filled->gameObject().SetActive(false);
        rate->EmptyStars.push_back(&empty->gameObject());
        rate->FilledStars.push_back(&filled->gameObject());
    }
    Text* thanks = MakeLabel(s, c, "Thanks", "Thank you! We will keep making the farm better.", kReadSize,
                             palette::greenDark, Center, {0, -66}, {740, 96}, TextAnchor::MiddleCenter, true);
    thanks->gameObject().SetActive(false);
    rate->ThanksText = &thanks->gameObject();
    Button* submit = MakeButton(s, c, "Submit", "SUBMIT", Bottom, {-140, 28}, {240, kTarget}, palette::green, "star");
    click(submit, audio);
    submit->onClick.AddPersistentListener(rate, "OnSubmit");
    // Hidden at first, like the thank-you text; the script holds both objects so that it can show
    // them.
    submit->gameObject().SetActive(false);
    rate->submitButton = &submit->gameObject();
    Button* close = MakeButton(s, c, "Close", "CLOSE", Bottom, {140, 28}, {240, kTarget}, palette::blue, "cross");
    click(close, audio);
    close->onClick.AddPersistentListener(rate, "OnReset");
    close->onClick.AddPersistentListener(rate, "OnCancel");
    if (closeOut) *closeOut = close;
    root->SetActive(false);
    return rate;
}

NativeShareScrript* BuildShareButton(Scene& s, Transform* parent, AudioManager* audio, Vec2 anchor, Vec2 offset,
                                     Vec2 size) {
    Button* b = MakeButton(s, parent, "Share", "Share", anchor, offset, size, palette::blue, "arrow_up");
    auto* share = b->gameObject().AddComponent<NativeShareScrript>();
    click(b, audio);
    b->onClick.AddPersistentListener(share, "shareImage");
    return share;
}

RewardedVideoManger* BuildRewardedVideoButtons(Scene& s, Transform* parent, Vec2 anchor, Vec2 offset) {
    SceneObject* root = MakeRect(s, parent, "RewardedVideos", anchor, offset, {360, 70});
    auto* m = root->AddComponent<RewardedVideoManger>();
    // Index n stands for level n + 2: n = 0 reads "unlock level 2" and n = 20 "unlock level 22",
    // while the last one, n = 21, names no level.
    for (int n = 0; n <= 21; ++n) {
        const std::string label = n < 21 ? "Video: unlock level " + std::to_string(n + 2) : "Video";
        Button* b = MakeButton(s, &root->transform(), "Video" + std::to_string(n), label, Center, {0, 0}, {360, 70},
                               Color(0.45f, 0.45f, 0.5f, 0.85f), "play");
        // All the buttons share one spot in the middle of the root, so each starts hidden as well
        // as disabled.
        b->interactable = false;
        b->gameObject().SetActive(false);
        // The position in the list equals n, so the order of creation must stay.
        m->RewardedVideoSceneObject.push_back(&b->gameObject());
    }
    return m;
}

}  // namespace hm::content

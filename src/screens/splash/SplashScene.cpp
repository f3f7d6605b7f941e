// "Splash": the title card, and on the first launch the terms panel.
#include "screens/FrontendScenes.h"
#include "uikit/MenuKit.h"
#include "screens/splash/SplashManage.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/HyperlinkText.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"
#include "services/HrefManager.h"
#include "core/SceneNames.h"

namespace hm::content {

using namespace ui;

// The controller is created first because the terms buttons bind their clicks to it; its three
// object references are filled in as each object is built. SplashManage skips a null reference
// silently, so without TermsPanel a first launch would wait for an answer with nothing on screen
// to give it.
void BuildSplashScene(Scene& s) {
    // The time scale is static state outside the scene, so it is set to normal speed here rather
    // than taken as found.
    Time::setTimeScale(1.0f);
    SceneObject* root = s.CreateObject("SplashManager");
    AudioManager* audio = menu::AddAudio(s, root);
    auto* splash = root->AddComponent<SplashManage>();
    splash->MainMenuName = scenes::MainMenu;

    SceneObject* canvas = menu::Canvas(s, "Canvas", 0);
    Transform* c = &canvas->transform();

    // The glow, the sun and the title texts are children of this object, so hiding Background
    // takes the whole title card away.
    SceneObject* bg = MakeFill(s, c, "Background");
    Image* img = bg->AddComponent<Image>();
    img->sprite = Sprites::Get("white");
    img->color = Color::Hex(0x173022);
    Image* glow = MakeFill(s, &bg->transform(), "Glow")->AddComponent<Image>();
    glow->sprite = Sprites::Get("gradient");
    glow->color = Color::Hex(0x3f7a4c);
    // Decoration must not catch pointer hits.
    glow->raycastTarget = false;
    Image* sun = MakeImage(s, &bg->transform(), "Sun", Center, {0, 150}, {220, 220}, "glow", Color(1.0f, 0.85f, 0.4f, 0.8f));
    sun->raycastTarget = false;
    Text* title = MakeLabel(s, &bg->transform(), "Title", "HARROWMERE", 110, palette::gold, Center, {0, 40}, {1100, 140},
                            TextAnchor::MiddleCenter, true);
    title->shadow = true;
    title->outline = true;
    MakeLabel(s, &bg->transform(), "Subtitle", "Plow, sow and harvest through the farming year", kReadSize, palette::paper,
              Center, {0, -50}, {1100, 56}, TextAnchor::MiddleCenter, true);
    MakeLabel(s, &bg->transform(), "Loading", "Getting the farm ready...", kReadSize, Color(1, 1, 1, 0.8f), Bottom, {0, 50},
              {900, 56}, TextAnchor::MiddleCenter);
    splash->Background = bg;

    // Only shown when the same controller sits in a later scene.
    Button* privacy = MakeButton(s, c, "PrivacyButton", "Privacy", BottomLeft, {30, 30}, {220, kTarget}, palette::blue);
    // With the pivot in the lower left corner, the offset {30, 30} places that corner and the
    // button spans 30 to 250 across. A centred pivot would make it run from -80 to 140, over the
    // screen's left edge.
    privacy->gameObject().GetComponent<RectTransform>()->setPivot({0, 0});
    privacy->gameObject().SetActive(false);
    splash->PrivacyButton = &privacy->gameObject();

    SceneObject* terms = menu::Dialog(s, c, "TermsPanel", {980, 560}, "Welcome to Harrowmere", palette::green);
    // The title card behind is wider than the terms card: a deep shade keeps its edges from
    // showing around it.
    terms->GetComponent<Image>()->color = Color(0.04f, 0.1f, 0.06f, 0.94f);
    Transform* card = menu::CardOf(terms);
    MakeLabel(s, card, "Body",
              "Before you start: the game keeps local analytics about how levels go, and shows "
              "house ads for our other games.",
              kReadSize, palette::ink, Top, {0, -96}, {900, 150}, TextAnchor::MiddleCenter);
    SceneObject* linkObj = MakeRect(s, card, "PrivacyLink", Center, {0, -44}, {900, 100});
    // The label goes on before HrefManager, which looks for it on its own object when it
    // subscribes.
    auto* link = linkObj->AddComponent<HyperlinkText>();
    // The link name is the key HrefManager looks up, so it must equal the name in the table entry
    // below. That entry names a page, so its address field goes unused.
    link->text = "Read how we use it in our <link=\"privacy\"><b><color=#2f80d1>privacy</color></b></link> policy.";
    link->fontSize = kReadSize;
    link->color = palette::ink;
    link->alignment = TextAnchor::MiddleCenter;
    // The word opens the privacy page of the settings in force.
    linkObj->AddComponent<HrefManager>()->hyperLinkDetails = {{"privacy", "", Page::Privacy}};
    Button* accept = MakeButton(s, card, "Accept", "Accept", Bottom, {150, 32}, {260, kTarget}, palette::green, "check");
    // Listeners name their method as text, which must match an entry in the target's
    // RegisterMessages.
    accept->onClick.AddPersistentListener(audio, "PlayButtonSound");
    accept->onClick.AddPersistentListener(splash, "OnClickYes");
    // Offsets 300 apart and widths of 260 leave a gap of 40 between the two buttons.
    Button* decline = MakeButton(s, card, "Decline", "Decline", Bottom, {-150, 32}, {260, kTarget}, palette::red, "cross");
    decline->onClick.AddPersistentListener(audio, "PlayButtonSound");
    decline->onClick.AddPersistentListener(splash, "OnClickNo");
    splash->TermsPanel = terms;
}

}  // namespace hm::content

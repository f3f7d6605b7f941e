// "Level Selection": the two farms to choose from, then the chosen farm's grid of levels.
#include "screens/FrontendScenes.h"
#include "uikit/MenuKit.h"
#include "uikit/ReasonNote.h"
#include "core/Prompts.h"
#include "assets/Sounds.h"
#include "platform/audio/AudioSource.h"
#include "controls/BackKey.h"
#include "screens/level_selection/LevelHandelers.h"
#include "uikit/PanelToggle.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"

namespace hm::content {

using namespace ui;

namespace {

// Also the distance between the farms' first level indices, 0 and 11, that are passed to
// levelGrid.
constexpr int kLevelsPerMode = 11;

// `op` is a message name and has to be one that the target's class registers in RegisterMessages,
// such as "levelBack".
Button* backButton(Scene& s, Transform* parent, Component* target, const char* op) {
    Button* b = MakeButton(s, parent, "Back", "Back", TopLeft, {24, -76}, {220, kTarget}, palette::red, "arrow_left");
    // With the pivot in the top left corner, the offset of 24 and -76 is measured to the button's
    // own corner, whatever its size.
    b->gameObject().GetComponent<RectTransform>()->setPivot({0, 1});
    b->onClick.AddPersistentListener(target, op);
    return b;
}

Text* heading(Scene& s, Transform* parent, const std::string& text) {
    Text* t = MakeLabel(s, parent, "Heading", text, 60, palette::gold, Top, {0, -80}, {700, 80}, TextAnchor::MiddleCenter,
                        true);
    t->shadow = true;
    t->outline = true;
    return t;
}

// A farm card: the name, what it holds and a picture of its crop under child 0, and a padlock
// over it all as child 1.
Button* modeCard(Scene& s, Transform* parent, const std::string& name, const std::string& what, const Color& crop,
                 float x) {
    Button* b = MakeButton(s, parent, name, name, Center, {x, -10}, {440, 330}, palette::panelLight);
    // Both cards start closed; LevelHandelers::Start opens as many as the saved farm count allows.
    b->interactable = false;
    // A closed farm's card stays as readable as an open one: the padlock over its picture says
    // it is closed, not a grey wash over its name.
    b->colors.disabledColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    Transform* bt = &b->transform();
    // Depends on MakeButton giving the button a text child named "Label"; levelGrid relies on the
    // same name.
    Text* label = bt->Find("Label")->gameObject().GetComponent<Text>();
    // Name and contents share one label. The tags set the second line to size 26 in green, while
    // the name takes the label's own size of 44, which holds because best fit is switched off
    // below.
    label->text = name + "\n<size=26><color=#2e7d32>" + what + "</color></size>";
    label->color = palette::ink;
    label->shadow = false;
    label->fontSize = 44;
    label->wrap = true;
    label->bestFit = false;
    label->alignment = TextAnchor::LowerCenter;
    label->gameObject().GetComponent<RectTransform>()->AnchorAt(Bottom, {0, 16}, {400, 110}, {0.5f, 0});
    // The picture hangs under the label, not under the card, so that the padlock plate made later
    // is the card's child 1. LevelHandelers::Start hides child 1 by position, so another child
    // added to the card before the plate would be hidden in its place.
    Image* pic = MakeImage(s, &label->transform(), "Picture", Top, {0, 190}, {392, 170}, "panel", crop);
    pic->type = ImageType::Sliced;
    pic->raycastTarget = false;
    // Five stripes 30 apart, centred on the picture: r = 0 gives -60, r = 2 gives 0 and r = 4
    // gives 60.
    for (int r = 0; r < 5; ++r)
        MakeImage(s, &pic->transform(), "Row", Center, {0, -60.0f + r * 30.0f}, {360, 10}, "pill",
                  Color(0, 0, 0, 0.16f))->raycastTarget = false;
    // Over the picture, clear of the farm's name, which stays as readable as on an open card.
    Image* lock = MakeImage(s, bt, "Lock", Top, {0, -12}, {416, 196}, "panel", Color(0.1f, 0.1f, 0.12f, 0.9f));
    lock->type = ImageType::Sliced;
    lock->raycastTarget = false;
    MakeImage(s, &lock->transform(), "Padlock", Left, {24, 0}, {96, 96}, "lock", palette::gold)
        ->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
    lock->transform().Find("Padlock")->gameObject().GetComponent<Image>()->raycastTarget = false;
    // Starts right of the padlock, which takes up 24 to 120, and ends at 132 + 270 = 402, inside
    // the plate's width of 416.
    MakeLabel(s, &lock->transform(), "Why", "Finish level 11 to open", kReadSize, palette::paper, Left, {132, 0}, {270, 180},
              TextAnchor::MiddleCenter, true)
        ->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
    return b;
}

// Builds one farm's panel and leaves it hidden. `first` is the zero-based index of the farm's
// first level. The level buttons are appended to lh->levelsContent, and `back` receives the
// panel's back button so that the caller can tie it to the back key.
SceneObject* levelGrid(Scene& s, Transform* c, const std::string& name, const std::string& title, int first,
                       LevelHandelers* lh, AudioManager* audio, ReasonNote* note, Button** back) {
    SceneObject* panel = MakeFill(s, c, name);
    Transform* p = &panel->transform();
    heading(s, p, title);
    *back = backButton(s, p, lh, "levelPanelBack");
    SceneObject* grid = MakeRect(s, p, "Grid", Center, {0, -30}, {1000, 420});
    for (int k = 0; k < kLevelsPerMode; ++k) {
        const int level = first + k;
        // Eleven buttons make a row of six above a row of five.
        const int rowN = k < 6 ? 0 : 1;
        const int col = k < 6 ? k : k - 6;
        const float perRow = rowN == 0 ? 6.0f : 5.0f;
        // Centres each row by its own length: the top row runs from -400 to 400 and the lower one
        // from -320 to 320. A step of 160 leaves 20 between buttons 140 wide.
        const float x = (col - (perRow - 1) * 0.5f) * 160.0f;
        const float y = rowN == 0 ? 90.0f : -90.0f;
        Button* b = MakeButton(s, &grid->transform(), "Level" + std::to_string(level + 1), std::to_string(level + 1),
                               Center, {x, y}, {140, 140}, level < 11 ? palette::orange : palette::green);
        // LevelHandelers::Start makes it pressable when its index is below the unlocked count.
        b->interactable = false;
        Text* label = b->transform().Find("Label")->gameObject().GetComponent<Text>();
        label->fontSize = 56;
        label->bestFit = false;
        // Sends the zero-based index, one less than the number on the button: the button marked 12
        // sends 11.
        b->onClick.AddPersistentListener(lh, "Onlevel_click", level);
        // A locked level shows a padlock and, tapped, says what opens it.
        // In the corner, above the number.
        Image* lock = MakeImage(s, &b->transform(), "Lock", TopRight, {-6, -6}, {38, 38}, "lock", palette::paper);
        // Moves the number down by 12 to leave room for the padlock in the corner.
        label->gameObject().GetComponent<RectTransform>()->setAnchoredPosition({0, -12});
        lock->raycastTarget = false;
        auto* look = b->gameObject().AddComponent<LockedLook>();
        look->padlock = &lock->gameObject();
        // A level's zero-based index equals the printed number of the level before it, so no
        // subtraction is needed: the button marked 12 has index 11 and asks for level 11.
        SayWhy(b, note, "Finish level " + std::to_string(level) + " to open");
        lh->levelsContent.push_back(&b->gameObject());
    }
    menu::SlideIn(grid);  // each time the farm's levels are opened
    (void)audio;
    // Stays hidden until modeSelection1 or modeSelection2 shows it.
    panel->SetActive(false);
    return panel;
}

}  // namespace

// Creates the screen's objects and hands them to LevelHandelers through its public fields. The
// card and level lists must be filled by the time its Start runs, because Start walks them to open
// what the player has reached.
void BuildLevelSelectionScene(Scene& s) {
    menu::Diorama(s, {-10, 26, -40}, {-6, 0, 20});
    SceneObject* root = s.CreateObject("LevelHandelers");
    AudioManager* audio = menu::AddAudio(s, root);
    auto* lh = root->AddComponent<LevelHandelers>();
    lh->buttonSound = sounds::Button();

    SceneObject* canvas = menu::Canvas(s, "Canvas", 0);
    Transform* c = &canvas->transform();
    Image* shade = MakeImage(s, c, "Shade", Center, {0, 0}, {4000, 2000}, "white", Color(0.05f, 0.12f, 0.08f, 0.35f));
    // The shade is far larger than the panels, so it is kept out of hit testing and takes no
    // touches.
    shade->raycastTarget = false;
    Text* coins = menu::CoinCounter(s, c, "Coins", TopRight, {-24, -80});
    // The pivot is set on the label's parent, so the counter is placed as a whole by its top right
    // corner.
    coins->transform().parent()->gameObject().GetComponent<RectTransform>()->setPivot({1, 1});
    lh->moneyText.push_back(coins);

    // The farms.
    SceneObject* modes = MakeFill(s, c, "ModePanel");
    Transform* m = &modes->transform();
    heading(s, m, "Choose a Farm");
    Button* modesBack = backButton(s, m, lh, "levelBack");
    // A single note is shared by the wheat card and the level buttons of both farms.
    ReasonNote* note = MakeReasonNote(s, c);
    // Centres at -250 and 250 with cards 440 wide leave a gap of 60 between the two farms.
    Button* corn = modeCard(s, m, "Corn Farm", "Levels 1 - 11", Color::Hex(0xd7b84a), -250);
    corn->onClick.AddPersistentListener(lh, "modeSelection1");
    Button* wheat = modeCard(s, m, "Wheat Farm", "Levels 12 - 22", Color::Hex(0xc9a44a), 250);
    wheat->onClick.AddPersistentListener(lh, "modeSelection2");
    SayWhy(wheat, note, "Finish level 11 to open");
    // Corn must come first: Start opens entries from the front, so a farm count of 1 opens only
    // entry 0.
    lh->modeLocks = {&corn->gameObject(), &wheat->gameObject()};
    lh->ModePanel = modes;

    // Farm tips, one at a time, under the cards.
    SceneObject* tips = MakeRect(s, m, "Tips", Bottom, {0, 24}, {1040, 136}, {0.5f, 0});
    auto* changer = tips->AddComponent<LevelChanger>();
    changer->buttonSound = sounds::Button();
    // LevelChanger plays its click through an AudioSource on its own object, so the one on the
    // root would not serve the tip arrows.
    tips->AddComponent<AudioSource>();
    Image* tipsBg = MakePanel(s, &tips->transform(), "Plate", Center, {0, 0}, {1040, 136}, palette::panel);
    tipsBg->raycastTarget = false;
    const char* tipTexts[] = {"Drive into a glowing implement in the yard to hitch it.",
                              "Follow the blue gates: each one pays 10 coins.",
                              "{Press Work} to switch the implement's working part on.",
                              "Spend your coins on new paint in the garage."};
    for (const char* t : tipTexts) {
        Text* tip = MakeLabel(s, &tips->transform(), "Tip", "", kReadSize, palette::paper, Center, {0, 0}, {760, 130},
                              TextAnchor::MiddleCenter, true);
        // The label is created empty and the tip is handed to PromptText, because one of the tips
        // carries the {Press Work} placeholder.
        tip->gameObject().AddComponent<PromptText>()->prompt = t;
        // LevelChanger::Start shows entry 0, and a step hides just the current entry. A tip left
        // active here would overlap the others until it was stepped past.
        tip->gameObject().SetActive(false);
        changer->levels.push_back(&tip->gameObject());
    }
    Button* prev = MakeButton(s, &tips->transform(), "PreviousTip", "<", Left, {16, 0}, {112, kTarget}, palette::orange);
    prev->onClick.AddPersistentListener(changer, "ClickLeft");
    Button* next = MakeButton(s, &tips->transform(), "NextTip", ">", Right, {-16, 0}, {112, kTarget}, palette::orange);
    next->onClick.AddPersistentListener(changer, "ClickRight");

    Button* cornBack = nullptr;
    Button* wheatBack = nullptr;
    // The corn grid has to be built before the wheat grid. Both append to the same list, and this
    // order puts level index 0 at position 0 and index 11 at position 11, as Start expects.
    lh->levelPanel1 = levelGrid(s, c, "LevelPanel1", "Corn Farm", 0, lh, audio, note, &cornBack);
    lh->levelPanel2 = levelGrid(s, c, "LevelPanel2", "Wheat Farm", 11, lh, audio, note, &wheatBack);

    // The notice for a farm that is still closed.
    SceneObject* lock = menu::Dialog(s, c, "LockPanel", {660, 400}, "Locked", palette::red);
    // OK sends "Close" to this toggle on the notice itself; LevelHandelers only opens the notice,
    // through lockPanel.
    auto* lockToggle = lock->AddComponent<PanelToggle>();
    MakeLabel(s, menu::CardOf(lock), "Why", "Finish the levels before it to play this one.", kReadSize, palette::ink, Center,
              {0, 30}, {560, 120}, TextAnchor::MiddleCenter, true);
    Button* ok = MakeButton(s, menu::CardOf(lock), "Ok", "OK", Bottom, {0, 36}, {240, kTarget}, palette::green);
    menu::Clicks(ok, audio);
    ok->onClick.AddPersistentListener(lockToggle, "Close");
    lh->lockPanel = lock;

    menu::Loading loading = menu::LoadingOverlay(s, c, "Driving out to the farm...");
    // LoadLevel shows this root and passes the bar and the label to the loading coroutine.
    lh->loadingImage = loading.root;
    lh->loadingSlider = loading.bar;
    lh->loadingText = loading.label;

    // Back: the notice's OK, then the back control of the panel in view; nothing under the
    // loading bar.
    auto* back = root->AddComponent<BackKey>();
    back->When(loading.root, nullptr);
    back->When(lock, ok);
    // cornBack and wheatBack are filled in by levelGrid, so these calls must stay below the
    // building of both grids.
    back->When(lh->levelPanel1.get(), cornBack);
    back->When(lh->levelPanel2.get(), wheatBack);
    back->When(modes, modesBack);
}

}  // namespace hm::content

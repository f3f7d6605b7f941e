// "MainMenu": the farm behind the title, the coins, the menu's buttons, the daily reward, the
// settings and exit dialogs, and the loading bar to the garage.
#include "screens/FrontendScenes.h"
#include "uikit/MenuKit.h"
#include "uikit/SettingsDialog.h"
#include "assets/Sounds.h"
#include "controls/BackKey.h"
#include "core/GameManager.h"
#include "screens/main_menu/Check_Daily_Reward.h"
#include "services/Banner_Check.h"
#include "screens/main_menu/MainMenuManager.h"
#include "uikit/PanelToggle.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"

namespace hm::content {

using namespace ui;

namespace {

// The daily reward panel: seven tiles with their amounts and ticks, the claim button, the
// notice for a second claim and the close button.
SceneObject* rewardPanel(Scene& s, Transform* c, AudioManager* audio, MainMenuManager* menu, Button** backOut) {
    SceneObject* panel = menu::Dialog(s, c, "DailyRewardPanel", {1060, 600}, "Daily Reward", palette::orange);
    auto* reward = panel->AddComponent<Check_Daily_Reward>();
    auto* toggle = panel->AddComponent<PanelToggle>();
    Transform* card = menu::CardOf(panel);
    MakeLabel(s, card, "Hint", "Come back every day: the reward grows for seven days.", kReadSize, palette::ink, Top,
              {0, -92}, {940, 92}, TextAnchor::MiddleCenter, true);
    SceneObject* row = MakeRect(s, card, "Days", Center, {0, 2}, {980, 190});
    for (int i = 0; i < 7; ++i) {
        const float x = -3.0f * 140.0f + i * 140.0f;
        SceneObject* tile = MakeRect(s, &row->transform(), "Day" + std::to_string(i + 1), Center, {x, 0}, {128, 176});
        Image* bg = MakePanel(s, &tile->transform(), "Tile", Center, {0, 0}, {128, 176},
                              i == 6 ? Color::Hex(0xffe08a) : Color::Hex(0xffffff));
        bg->raycastTarget = false;
        MakeLabel(s, &bg->transform(), "Day", "Day " + std::to_string(i + 1), 26, palette::ink, Top, {0, -10},
                  {120, 36}, TextAnchor::MiddleCenter, true);
        MakeImage(s, &bg->transform(), "Coin", Center, {0, 8}, {64, 64}, "coin", Color::white())->raycastTarget = false;
        MakeLabel(s, &bg->transform(), "Amount", std::to_string(Check_Daily_Reward::kSchedule[static_cast<size_t>(i)]),
                  28, palette::greenDark, Bottom, {0, 14}, {120, 36}, TextAnchor::MiddleCenter, true);
        // The tick once the day's reward is taken.
        Image* tick = MakeImage(s, &bg->transform(), "Received", Center, {0, 0}, {128, 176}, "panel",
                                Color(0.18f, 0.49f, 0.2f, 0.78f));
        tick->type = ImageType::Sliced;
        tick->raycastTarget = false;
        MakeImage(s, &tick->transform(), "Tick", Center, {0, 0}, {84, 84}, "check", palette::paper)->raycastTarget = false;
        tick->gameObject().SetActive(false);
        reward->DayWiseData.receivedIcon.push_back(&tick->gameObject());
        // The tile a claim today would pay has a gold frame.
        Image* due = MakeImage(s, &tile->transform(), "Due", Center, {0, 0}, {144, 192}, "panel_outline", palette::orange);
        due->type = ImageType::Sliced;
        due->raycastTarget = false;
        due->gameObject().SetActive(false);
        reward->dueHighlight.push_back(&due->gameObject());
    }
    Button* claim = MakeButton(s, card, "Claim", "Claim", Bottom, {0, 28}, {320, kTarget}, palette::green, "coin");
    claim->onClick.AddPersistentListener(audio, "PlayButtonSound");
    claim->onClick.AddPersistentListener(reward, "ClaimReward");
    reward->claimFace = claim->gameObject().GetComponent<Image>();
    reward->claimLabel = claim->transform().Find("Label")->gameObject().GetComponent<Text>();
    reward->claimColor = palette::green;
    reward->collectedColor = Color::Hex(0x8a8f94);
    Text* claimed = MakeLabel(s, card, "Claimed", "", kReadSize, palette::greenDark, Bottom, {0, 150}, {940, 50},
                              TextAnchor::MiddleCenter, true);
    claimed->gameObject().SetActive(false);
    reward->claimedLine = claimed;
    Text* notice = MakeLabel(s, card, "Notice", "Already collected today. Come back tomorrow!", kReadSize, palette::red,
                             Bottom, {0, 150}, {940, 50}, TextAnchor::MiddleCenter, true);
    notice->gameObject().SetActive(false);
    reward->messaege = notice;
    Button* back = menu::CloseButton(s, card, "Back");
    *backOut = back;
    menu::Clicks(back, audio);
    back->onClick.AddPersistentListener(toggle, "Close");
    back->gameObject().SetActive(false);
    reward->BackButton = &back->gameObject();
    (void)menu;
    return panel;
}

SceneObject* exitDialog(Scene& s, Transform* c, MainMenuManager* m, Button** noOut) {
    SceneObject* d = menu::Dialog(s, c, "ExitDialog", {700, 400}, "Exit", palette::red);
    Transform* card = menu::CardOf(d);
    MakeLabel(s, card, "Question", "Leave the farm for now?\nYour progress is saved.", kReadSize, palette::ink, Center,
              {0, 30}, {600, 120}, TextAnchor::MiddleCenter, true);
    // Yes leaves (red, the way out); No goes back to the farm (green, back).
    Button* yes = MakeButton(s, card, "Yes", "Yes", Bottom, {-140, 40}, {240, kTarget}, palette::red, "arrow_right");
    yes->onClick.AddPersistentListener(m, "OnYes");
    Button* no = *noOut = MakeButton(s, card, "No", "No", Bottom, {140, 40}, {240, kTarget}, palette::green, "arrow_left");
    no->onClick.AddPersistentListener(m, "OnNo");
    return d;
}

}  // namespace

void BuildMainMenuScene(Scene& s) {
    menu::Diorama(s, {8, 7, -24}, {-4, 3, 10});

    SceneObject* root = s.CreateObject("MainMenuManager");
    AudioManager* audio = menu::AddAudio(s, root);
    auto* m = root->AddComponent<MainMenuManager>();
    m->buttonSound = sounds::Button();

    SceneObject* canvas = menu::Canvas(s, "Canvas", 0);
    Transform* c = &canvas->transform();

    // The title, below the room the top banner takes.
    Text* title = MakeLabel(s, c, "Title", "HARROWMERE", 84, palette::gold, Top, {0, -78}, {900, 100},
                            TextAnchor::MiddleCenter, true);
    title->shadow = true;
    title->outline = true;
    m->coinsText = menu::CoinCounter(s, c, "Coins", TopLeft, {24, -80});
    m->coinsText->gameObject().transform().parent()->gameObject().GetComponent<RectTransform>()->setPivot({0, 1});

    // The main buttons, down the left side of a band across the screen that slides in as a whole.
    SceneObject* buttons = menu::Band(s, c, "ButtonPanel", 0.5f, 0.5f, -20, 380);
    Transform* b = &buttons->transform();
    Button* play = MakeButton(s, b, "Play", "Play", TopLeft, {60, 0}, {400, 130}, palette::green, "play");
    play->onClick.AddPersistentListener(m, "playButton");
    Button* practice = MakeButton(s, b, "Practice", "Practice", TopLeft, {60, -150}, {400, kTarget}, palette::orange, "home");
    Button* settings = MakeButton(s, b, "Settings", "Settings", TopLeft, {60, -274}, {400, kTarget}, palette::blue, "gear");
    menu::SlideIn(buttons);

    // The store and privacy pages and the way out, along the bottom.
    SceneObject* links = MakeRect(s, c, "LinkPanel", BottomRight, {-24, 20}, {4 * 214.0f + 3 * kGap, kTarget}, {1, 0});
    Transform* l = &links->transform();
    struct Link {
        const char* name;
        const char* op;
        Color color;
    };
    const Link row[] = {{"More Games", "OnMoreApps", palette::blue},
                        {"Rate Us", "OnRateUs", palette::gold},
                        {"Privacy", "Privacy", Color::Hex(0x6d5dd3)},
                        {"Exit", "Exit", palette::red}};
    Button* exit = nullptr;
    for (int i = 0; i < 4; ++i) {
        Button* lb = MakeButton(s, l, row[i].name, row[i].name, Left, {i * (214.0f + kGap), 0}, {214, kTarget}, row[i].color);
        lb->onClick.AddPersistentListener(m, row[i].op);
        exit = lb;
    }

    // The practice farm: free driving with every implement. Only its loader is used here, so the
    // holder stays inactive and the play scene's hub never wakes in the menu.
    SceneObject* farm = s.CreateObject("PracticeFarm");
    farm->SetActive(false);
    auto* loader = farm->AddComponent<GameManager>();
    menu::Clicks(practice, audio);
    practice->onClick.AddPersistentListener(loader, "Load_level", 0);

    Button* settingsClose = nullptr;
    SceneObject* settingsDialog = BuildSettingsDialog(s, c, audio, &settingsClose);
    menu::Clicks(settings, audio);
    settings->onClick.AddPersistentListener(settingsDialog->GetComponent<PanelToggle>(), "Open");

    Button* rewardBack = nullptr;
    Button* exitNo = nullptr;
    m->dailyRewardPanel = rewardPanel(s, c, audio, m, &rewardBack);
    m->exitDialog = exitDialog(s, c, m, &exitNo);
    // The menu's buttons go while the exit dialog asks, so none shows beside or through it.
    m->exitDialog->AddComponent<Banner_Check>()->banners = {buttons, links};

    menu::Loading loading = menu::LoadingOverlay(s, c, "To the garage...");
    m->loadingPanel = loading.root;
    m->loadingSlider = loading.bar;
    m->loadingText = loading.label;

    // Back: nothing under the loading bar; a dialog closes (the exit dialog answers No); on the
    // menu itself it opens the exit dialog.
    auto* back = root->AddComponent<BackKey>();
    back->When(loading.root, nullptr);
    back->When(m->exitDialog.get(), exitNo);
    back->When(settingsDialog, settingsClose);
    back->When(m->dailyRewardPanel.get(), rewardBack);
    back->When(canvas, exit);
}

}  // namespace hm::content

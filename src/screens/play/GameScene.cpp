#include "screens/play/GameScene.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "autopilot/Autopilot.h"
#include "camera/CameraController.h"
#include "screens/play/BackRules.h"
#include "screens/play/LevelContent.h"
#include "loaders/LevelData.h"
#include "uikit/LoadingRunner.h"
#include "assets/MachineIcons.h"
#include "uikit/MenuKit.h"
#include "assets/Models.h"
#include "assets/PaintSchemes.h"
#include "screens/play/PlayAids.h"
#include "screens/play/PlayWorld.h"
#include "uikit/ServicePanels.h"
#include "uikit/SettingsUi.h"
#include "assets/Sounds.h"
#include "uikit/UiKit.h"
#include "assets/Vehicles.h"
#include "hud/TargetPointer.h"
#include "uikit/GrowToText.h"
#include "core/Prompts.h"
#include "controls/KeyShortcuts.h"
#include "controls/MachineButtonIcon.h"
#include "controls/MobileControlsUI.h"
#include "controls/PanelShown.h"
#include "controls/SteeringChoice.h"
#include "controls/Tweening.h"
#include "controls/TouchControls.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "core/MissionDescription.h"
#include "core/TimeManager.h"
#include "screens/play/ColourManager.h"
#include "screens/play/CompletionNote.h"
#include "hud/GoalHelp.h"
#include "hud/ImageFader.h"
#include "hud/ObjectiveBanner.h"
#include "hud/TypedText.h"
#include "hud/VHUD_Managera.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/VehicleFollowCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/base/Texture.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/render/QualitySettings.h"
#include "services/AudioManager.h"
#include "services/Banner_Check.h"
#include "services/More_Rate_Script.h"
#include "services/SettingPanel.h"

namespace hm::content {

using namespace ui;

namespace {

// ---- interface pieces --------------------------------------------------------------------

// The fader runs on real time (it fades while the game stands still); the HUD's banners,
// counters and borders on game time, so nothing slides in under a frozen mission panel.
Animator* addAnimator(SceneObject* o, ControllerPtr c, AnimatorUpdateMode mode) {
    auto* a = o->AddComponent<Animator>();
    a->runtimeAnimatorController = std::move(c);
    a->updateMode = mode;
    return a;
}

constexpr float kSlideSeconds = 0.3f;

constexpr float kBannerWidth = 900.0f;       // at 1280 wide, clear of the corner buttons
constexpr float kBannerHintHeight = 46.0f;  // "Tap OK to drive"
constexpr float kHudButtonWidth = 136.0f;   // "CAMERA" under its icon

// "Hidden" by default; "Animate" slides the slot in from the left.
ControllerPtr slideInController(float fromX, float toX) {
    auto clip = AnimationClip::Create("SlideIn");
    clip->SetCurve("", AnimProperty::AnchoredX, AnimationCurve::EaseInOut(0, fromX, kSlideSeconds, toX));
    clip->SetCurve("", AnimProperty::Alpha, AnimationCurve::Linear(0, 0, 0.2f, 1));
    auto c = AnimatorController::Create("Slot");
    c->AddBool("Animate", false);
    auto& l = c->AddLayer("Base Layer");
    l.AddState("Hidden");
    l.AddState("In", clip);
    l.AddTransition("Hidden", "In", 0.0f).When("Animate", true);
    l.AddTransition("In", "Hidden", 0.0f).When("Animate", false);
    return c;
}

struct Hub {
    GameManager* gm;
    LeveLManager* lm;
    VHUD_Managera* hud;
    AudioManager* audio;
    KeyShortcuts* keys;
    // The buttons the built-in driver presses, as a player would.
    Ref<Button> start;
    std::vector<Ref<Button>> bannerOk;
    Ref<Button> work;
    PlayBackParts back;  // what Back closes
    SceneObject* panelsCanvas = nullptr;
};

// Click on `b` plays the button sound and then calls `method` on `target`.
void bindClick(Button* b, Component* target, const std::string& method, MessageArg arg = {}, AudioManager* audio = nullptr) {
    if (audio) b->onClick.AddPersistentListener(audio, "PlayButtonSound");
    b->onClick.AddPersistentListener(target, method, std::move(arg));
}

// A dialog over the level lets go of the on-screen controls; closing it, however it is closed,
// brings them back with the steering control the settings now name.
void holdControls(SceneObject* dialog, Hub& h) {
    auto* shown = dialog->AddComponent<PanelShown>();
    shown->onShown.AddPersistentListener(h.gm->playerMobileControls.get(), "DisableAllControls");
    shown->onHidden.AddPersistentListener(h.gm->playerMobileControls.get(), "ShowControls");
}

// The banners stack down the left below the top row; each grows with its text (it never
// shrinks it) and says how to take the wheel again under it.
void buildBanners(Scene& s, Transform* hudT, Hub& h) {
    SceneObject* banners = MakeFill(s, hudT, "Banners");
    h.lm->playBanners = banners;
    auto* stack = banners->AddComponent<StackDown>();
    stack->top = -(16.0f + kTarget + kGap);
    for (int i = 0; i < 4; ++i) {
        SceneObject* slot = MakeRect(s, &banners->transform(), "Banner" + std::to_string(i), TopLeft,
                                     {16, stack->top - i * 180.0f}, {kBannerWidth, 180});
        slot->AddComponent<CanvasGroup>();
        Image* bg = slot->AddComponent<Image>();
        bg->sprite = Sprites::Get("panel");
        bg->type = ImageType::Sliced;
        bg->color = palette::panelLight;
        Image* strip = MakeImage(s, &slot->transform(), "Icon", TopLeft, {14, -18}, {60, 60}, "circle", palette::green);
        MakeImage(s, &strip->transform(), "Glyph", Center, {0, 0}, {34, 34}, "info", palette::paper);
        const float textWidth = kBannerWidth - 88.0f - kTarget - 48.0f;
        Text* msg = MakeLabel(s, &slot->transform(), "Text", "", kReadSize, palette::ink, TopLeft, {88, -14},
                              {textWidth, 50}, TextAnchor::UpperLeft, true);
        msg->gameObject().AddComponent<PromptText>();
        auto* grow = slot->AddComponent<GrowToText>();
        grow->label = msg;
        grow->extra = 14.0f + kBannerHintHeight + 18.0f;  // the hint under the text
        grow->minHeight = kTarget + 36.0f;
        Button* ok = MakeButton(s, &slot->transform(), "Ok", "OK", Right, {-16, 0}, {kTarget + 24.0f, kTarget},
                                palette::green);
        ok->gameObject().GetComponent<RectTransform>()->setPivot({1, 0.5f});
        bindClick(ok, h.hud, "OkBanner", {}, h.audio);
        h.bannerOk.push_back(ok);
        // The banner chimes when it comes up and types its text out.
        auto* shown = slot->AddComponent<ObjectiveBanner>();
        shown->timerDisable = false;
        shown->audio = h.audio;
        msg->gameObject().AddComponent<TypedText>()->audio = h.audio;
        Message m;
        m.mainObject = slot;
        m.img = strip;
        m.msg = msg;
        m.anim = addAnimator(slot, slideInController(-kBannerWidth - 40.0f, 16), AnimatorUpdateMode::Normal);
        h.hud->banners.push_back(m);
        slot->SetActive(false);
    }
    SceneObject* counters = MakeFill(s, hudT, "Counters");
    for (int i = 0; i < 2; ++i) {
        SceneObject* slot = MakeRect(s, &counters->transform(), "Counter" + std::to_string(i), TopRight,
                                     {-18, -(16.0f + 2 * (kTarget + kGap)) - i * 84.0f}, {210, 68});
        slot->AddComponent<CanvasGroup>();
        Image* bg = slot->AddComponent<Image>();
        bg->sprite = Sprites::Get("pill");
        bg->type = ImageType::Sliced;
        bg->color = palette::panel;
        bg->raycastTarget = false;
        Image* ic = MakeImage(s, &slot->transform(), "Icon", Left, {14, 0}, {40, 40}, "check", palette::gold);
        ic->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
        ic->raycastTarget = false;
        Text* t = MakeLabel(s, &slot->transform(), "Text", "00/00", 32, palette::paper, Left, {64, 0}, {136, 60},
                            TextAnchor::MiddleCenter, true);
        t->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
        Message m;
        m.mainObject = slot;
        m.img = ic;
        m.msg = t;
        m.anim = addAnimator(slot, slideInController(240, -18), AnimatorUpdateMode::Normal);
        h.hud->counter.push_back(m);
        slot->SetActive(false);
    }
}

// The machine lamps' right edge: a gap left of DROP (whose place buildDrivingControls works out).
constexpr float kLampsRight = -(28.0f + 2 * 124.0f + kGap + 2 * kGap + 184.0f + kGap + 124.0f + kGap);

SceneObject* indicator(Scene& s, Transform* parent, const std::string& name, const std::string& label,
                       const std::string& icon, const Color& color, Vec2 offset) {
    Image* pill = MakeImage(s, parent, name, BottomRight, offset, {250, 60}, "pill", color);
    pill->type = ImageType::Sliced;
    pill->raycastTarget = false;  // the look pad under it keeps its drags
    // The icon and the word side by side, apart at any text size.
    MakeImage(s, &pill->transform(), "Icon", Left, {18, 0}, {34, 34}, icon, palette::paper)->raycastTarget = false;
    MakeLabel(s, &pill->transform(), "Label", label, 28, palette::paper, Left, {62, 0}, {176, 56}, TextAnchor::MiddleCenter,
              true)
        ->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
    pill->gameObject().SetActive(false);
    return &pill->gameObject();
}

// An on-screen driving control: a translucent face, its icon and the caption the help and
// the hints call it by.
TouchButton* touch(Scene& s, Transform* parent, const std::string& name, const std::string& icon,
                   const std::string& caption, Vec2 anchor, Vec2 offset, Vec2 size, TouchButton::Role role,
                   const std::string& button = "") {
    SceneObject* o = MakeRect(s, parent, name, anchor, offset, size);
    Image* bg = o->AddComponent<Image>();
    bg->sprite = Sprites::Get("button");
    bg->type = ImageType::Sliced;
    bg->color = Color(1, 1, 1, 0.28f);
    const float icon_ = std::min(size.x, size.y) * 0.5f;
    MakeImage(s, &o->transform(), "Icon", Center, {0, 14}, {icon_, icon_}, icon, Color(1, 1, 1, 0.9f))->raycastTarget = false;
    Text* t = MakeLabel(s, &o->transform(), "Label", caption, kLabelSize, palette::paper, Bottom, {0, 8},
                        {size.x - 8, kLabelSize * 1.3f}, TextAnchor::MiddleCenter, true);
    t->shadow = true;
    t->wrap = false;
    auto* tb = o->AddComponent<TouchButton>();
    tb->role = role;
    tb->button = button;
    return tb;
}

void buildDrivingControls(Scene& s, Transform* hudT, Hub& h) {
    // The look pad lies under everything else on the HUD, so the buttons over it keep their
    // presses; it stays while the driving controls are away.
    SceneObject* pad = MakeRect(s, hudT, "TouchPad", Center, {0, 0}, {0, 0});
    pad->GetComponent<RectTransform>()->setAnchorMin({0.5f, 0});
    pad->GetComponent<RectTransform>()->setAnchorMax({1, 1});
    pad->GetComponent<RectTransform>()->setSizeDelta({0, 0});
    Image* padImg = pad->AddComponent<Image>();
    padImg->sprite = Sprites::Get("white");
    padImg->color = Color(1, 1, 1, 0);
    pad->AddComponent<TouchLookPad>();
    pad->transform().SetAsFirstSibling();

    SceneObject* dc = MakeFill(s, hudT, "DrivingControls");
    dc->AddComponent<TouchDrivingControls>();
    Transform* t = &dc->transform();
    constexpr float kEdge = 28.0f, kArrow = 136.0f;
    TouchButton* left = touch(s, t, "SteerLeft", "arrow_left", "LEFT", BottomLeft, {kEdge, kEdge}, {kArrow, kArrow},
                              TouchButton::Role::SteerLeft);
    TouchButton* right = touch(s, t, "SteerRight", "arrow_right", "RIGHT", BottomLeft, {kEdge + kArrow + kGap, kEdge},
                               {kArrow, kArrow}, TouchButton::Role::SteerRight);
    // The analogue stick, in the arrows' corner; the settings show one or the other.
    SceneObject* stick =
        &MakeImage(s, t, "Joystick", BottomLeft, {36, 24}, {236, 236}, "joystick_base", Color(1, 1, 1, 0.45f))->gameObject();
    Image* knob = MakeImage(s, &stick->transform(), "Knob", Center, {0, 0}, {104, 104}, "joystick_knob", Color(1, 1, 1, 0.9f));
    knob->raycastTarget = false;
    stick->AddComponent<TouchStick>()->knob = &knob->gameObject();
    auto* steering = dc->AddComponent<SteeringChoice>();
    steering->arrows = {&left->gameObject(), &right->gameObject()};
    steering->stick = stick;
    // The pedals in the right corner; the machine's two buttons in a row left of them, a
    // thumb's width clear, so reaching for one never lands on the other.
    constexpr float kPedal = 124.0f;
    SceneObject* pedals = MakeFill(s, t, "Pedals");
    touch(s, &pedals->transform(), "Gas", "arrow_up", "GAS", BottomRight, {-kEdge, kEdge}, {kPedal, 176}, TouchButton::Role::Gas);
    touch(s, &pedals->transform(), "Brake", "arrow_down", "BRAKE", BottomRight, {-(kEdge + kPedal + kGap), kEdge},
          {kPedal, 136}, TouchButton::Role::Brake);
    const float pedalsLeft = kEdge + 2 * kPedal + kGap;
    constexpr float kMachine = 124.0f, kWorkWidth = 184.0f;
    const float workX = -(pedalsLeft + 2 * kGap);
    // The "Mount" button drops the hitched implement; the work switch is a button.
    TouchButton* mountT = touch(s, t, "Mount", "cross", "DROP", BottomRight, {workX - kWorkWidth - kGap, kEdge},
                                {kMachine, kMachine}, TouchButton::Role::Button, "Mount");
    SceneObject* mount = &mountT->gameObject();
    mount->transform().Find("Label")->gameObject().name = "Key";
    // Wide enough for "WORK: OFF" under its icon.
    Button* work = MakeIconButton(s, t, "Work", "gear", "WORK", BottomRight, {workX, kEdge}, {kWorkWidth, kMachine},
                                  Color(0.3f, 0.69f, 0.31f, 0.85f));
    work->transform().Find("Label")->gameObject().name = "Key";
    bindClick(work, h.keys, "SwitchMachine", {}, h.audio);
    h.work = work;

    auto* mc = dc->AddComponent<MobileControlsUI>();
    mc->joystick = stick;
    mc->touchPad = pad;
    mc->attack1 = &work->gameObject();
    mc->attack2 = mount;
    mc->attacksIcons = MachineIcons();
    mc->steering = steering;
    mc->pedals = pedals;
    dc->AddComponent<MachineButtonIcon>()->controls = mc;
    h.gm->playerMobileControls = mc;
    h.hud->drivingControls = dc;
}

void buildHud(Scene& s, Hub& h, SceneObject* hudCanvas, SceneObject* cameraRig) {
    Transform* hudT = &hudCanvas->transform();
    h.hud->hudCanvasGroup = hudCanvas->AddComponent<CanvasGroup>();

    // Coins and clock.
    Image* coins = MakeImage(s, hudT, "Coins", TopLeft, {18, -16}, {220, 80}, "pill", palette::panel);
    coins->type = ImageType::Sliced;
    MakeImage(s, &coins->transform(), "Coin", Left, {8, 0}, {50, 50}, "coin", Color::white())
        ->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
    Text* score = MakeLabel(s, &coins->transform(), "Amount", "0000", 36, palette::gold, Center, {26, 0}, {150, 72},
                            TextAnchor::MiddleCenter, true);
    h.lm->scoreText = score;
    Image* clock = MakeImage(s, hudT, "Clock", Top, {0, -16}, {200, 80}, "pill", palette::panel);
    clock->type = ImageType::Sliced;
    Text* time = MakeLabel(s, &clock->transform(), "Time", "00:00", 40, palette::paper, Center, {0, 0}, {190, 72},
                           TextAnchor::MiddleCenter, true);
    h.lm->timeText = time;

    SceneObject* hudButtons = MakeFill(s, hudT, "HudButtons");
    // The corner buttons, thumb-sized and a thumb apart, each with its word under its icon.
    const Vec2 corner(kHudButtonWidth, kTarget);
    const float step = kHudButtonWidth + kGap;
    Button* pause = MakeIconButton(s, &hudButtons->transform(), "Pause", "pause", "PAUSE", TopRight, {-18, -16}, corner,
                                   palette::orange);
    bindClick(pause, h.lm, "OnPauseClick", {}, h.audio);
    Button* help = MakeIconButton(s, &hudButtons->transform(), "Help", "info", "HELP", TopRight, {-18 - step, -16}, corner,
                                  palette::blue);
    bindClick(help, h.lm, "OnHelpClick", {}, h.audio);
    Button* camera = MakeIconButton(s, &hudButtons->transform(), "Camera", "camera", "CAMERA", TopRight,
                                    {-18 - 2 * step, -16}, corner, Color::Hex(0x6d5dd3));
    if (auto* cc = cameraRig->GetComponent<CameraController>()) bindClick(camera, cc, "ChangeCamera", {}, h.audio);

    buildBanners(s, hudT, h);
    // In the bottom row left of DROP, stacked within the buttons' height: clear of the road
    // ahead in the middle of the view.
    h.hud->machineMounted = indicator(s, hudT, "MachineMounted", "MOUNTED", "check", palette::blue, {kLampsRight, 96});
    h.hud->machineReady = indicator(s, hudT, "MachineReady", "WORKING", "gear", palette::green, {kLampsRight, 28});
    buildDrivingControls(s, hudT, h);

    // Cinematic borders.
    SceneObject* borders = MakeFill(s, hudT, "CinematicBorders");
    Image* top = MakeImage(s, &borders->transform(), "Top", Top, {0, 0}, {1280, 0}, "white", Color::black());
    Image* bottom = MakeImage(s, &borders->transform(), "Bottom", Bottom, {0, 0}, {1280, 0}, "white", Color::black());
    top->raycastTarget = bottom->raycastTarget = false;
    top->gameObject().GetComponent<RectTransform>()->Stretch(0, 0, 0, 0);
    {
        auto rtTop = top->gameObject().GetComponent<RectTransform>();
        rtTop->setAnchorMin({0, 1});
        rtTop->setAnchorMax({1, 1});
        rtTop->setPivot({0.5f, 1});
        rtTop->setSizeDelta({0, 0});
        auto rtBottom = bottom->gameObject().GetComponent<RectTransform>();
        rtBottom->setAnchorMin({0, 0});
        rtBottom->setAnchorMax({1, 0});
        rtBottom->setPivot({0.5f, 0});
        rtBottom->setSizeDelta({0, 0});
    }
    auto bars = AnimationClip::Create("BordersIn");
    bars->SetCurve("Top", AnimProperty::SizeY, AnimationCurve::EaseInOut(0, 0, 0.5f, 88));
    bars->SetCurve("Bottom", AnimProperty::SizeY, AnimationCurve::EaseInOut(0, 0, 0.5f, 88));
    auto bc = AnimatorController::Create("Borders");
    bc->AddBool("Animate", false);
    auto& bl = bc->AddLayer("Base Layer");
    bl.AddState("Out");
    bl.AddState("In", bars);
    bl.AddTransition("Out", "In", 0.0f).When("Animate", true);
    bl.AddTransition("In", "Out", 0.0f).When("Animate", false);
    h.hud->cinematicsBorder = addAnimator(borders, bc, AnimatorUpdateMode::Normal);

    // Damage flash.
    SceneObject* flash = MakeFill(s, hudT, "DamageFlash");
    Image* fi = flash->AddComponent<Image>();
    fi->sprite = Sprites::Get("white");
    fi->color = Color::clear();
    fi->raycastTarget = false;
    fi->setEnabled(false);
    h.hud->damageImage = fi;

    // The typed objective banner and the tutorial banner, on a canvas of their own: the HUD
    // canvas is hidden while the objective types.
    SceneObject* typed = MakeCanvas(s, "BannerCanvas", 2);
    Transform* typedT = &typed->transform();
    Image* ob = MakePanel(s, typedT, "ObjectiveBanner", Top, {0, -96}, {900, 112}, palette::panel);
    Text* obText = MakeLabel(s, &ob->transform(), "Text", "", kReadSize, palette::paper, Top, {0, -16}, {860, 60},
                             TextAnchor::MiddleCenter, true);
    auto* obGrow = ob->gameObject().AddComponent<GrowToText>();
    obGrow->label = obText;
    obGrow->extra = 32.0f;
    auto* obb = ob->gameObject().AddComponent<ObjectiveBanner>();
    obb->timeDelay = 3.0f;
    obb->audio = h.audio;
    ob->gameObject().SetActive(false);
    h.gm->ObjBanner = {&ob->gameObject(), obText};
    Image* tb = MakePanel(s, typedT, "TutorialBanner", Bottom, {0, 200}, {720, 92}, palette::panelLight);
    Text* tbText = MakeLabel(s, &tb->transform(), "Text", "", kReadSize, palette::ink, Top, {0, -14}, {680, 60},
                             TextAnchor::MiddleCenter, true);
    auto* tbGrow = tb->gameObject().AddComponent<GrowToText>();
    tbGrow->label = tbText;
    tbGrow->extra = 28.0f;
    auto* tbb = tb->gameObject().AddComponent<ObjectiveBanner>();
    tbb->timeDelay = 4.0f;
    tbb->audio = h.audio;
    tb->gameObject().SetActive(false);
    h.gm->TutorialBanner = {&tb->gameObject(), tbText};

    h.lm->panels.resize(LeveLManager::kPanelSlots);
    h.lm->panels[LeveLManager::kHudButtons] = hudButtons;
}

Button* navButton(Scene& s, Transform* parent, Hub& h, const std::string& label, const std::string& icon, Vec2 offset,
               Vec2 size, const Color& color, const std::string& logEvent, const std::string& action,
               MessageArg actionArg = {}) {
    Button* b = MakeButton(s, parent, label, label, Bottom, offset, size, color, icon);
    b->onClick.AddPersistentListener(h.audio, "PlayButtonSound");
    if (!logEvent.empty()) b->onClick.AddPersistentListener(h.lm, logEvent, std::string(label));
    b->onClick.AddPersistentListener(h.lm, action, std::move(actionArg));
    return b;
}

void buildPanels(Scene& s, Hub& h, bool practice) {
    SceneObject* canvas = MakeCanvas(s, "PanelsCanvas", 10);
    h.panelsCanvas = canvas;
    Transform* c = &canvas->transform();
    auto& panels = h.lm->panels;

    // 7: the failure backdrop, behind the failure panel.
    SceneObject* backdrop = MakeFill(s, c, "FailureBackdrop");
    Image* bd = backdrop->AddComponent<Image>();
    bd->sprite = Sprites::Get("gradient");
    bd->color = Color(0.55f, 0.08f, 0.06f, 0.45f);
    backdrop->SetActive(false);
    panels[LeveLManager::kBackdrop] = backdrop;

    // 8: the mission panel.
    SceneObject* mission = menu::Dialog(s, c, "MissionPanel", {900, 500}, "MISSION", palette::green, false);
    Transform* mc = menu::CardOf(mission);
    MakeLabel(s, mc, "Level", practice ? std::string("PRACTICE FARM") : "LEVEL " + std::to_string(GameManager::levels + 1), 30,
              palette::orange, Top, {0, -80}, {600, 40}, TextAnchor::MiddleCenter, true);
    Text* objective = MakeLabel(s, mc, "Objective", "", kReadSize, palette::ink, Center, {0, 10}, {820, 220},
                                TextAnchor::MiddleCenter, true);
    h.lm->objectiveText = objective;
    objective->gameObject().AddComponent<TypedText>()->audio = h.audio;
    h.lm->objectiveTexts = {"mission"};
    Button* start = MakeButton(s, mc, "Ok", "START", Bottom, {0, 30}, {300, kTarget}, palette::green, "play");
    bindClick(start, h.lm, "OK_run", mission, h.audio);
    h.start = start;
    panels[LeveLManager::kMissionPanel] = mission;

    // 0: pause: the way on in the first row, the settings in the rows under it.
    constexpr float kMargin = 40.0f, kTop = 100.0f;
    const float pauseW = kMargin * 2 + 3 * SettingsUi::kCellWidth + 2 * SettingsUi::kGap;
    const float pauseH = kTop + 4 * SettingsUi::kCellHeight + 3 * SettingsUi::kGap + kMargin;
    SceneObject* pause = menu::Dialog(s, c, "PausePanel", {pauseW, pauseH}, "PAUSED", palette::orange, true);
    Transform* pc = menu::CardOf(pause);
    SettingsUi settings = BuildSettingsControls(s, pause, pc, h.audio, {kMargin, -kTop}, 3, 3);
    const Vec2 cell(SettingsUi::kCellWidth, SettingsUi::kCellHeight);
    auto wayOn = [&](int i, const std::string& label, const std::string& icon, const Color& color, const std::string& action,
                     MessageArg arg) {
        Button* b = MakeButton(s, pc, label, label, TopLeft, settings.cellAt(i), cell, color, icon);
        b->gameObject().GetComponent<RectTransform>()->setPivot({0, 1});
        b->onClick.AddPersistentListener(h.audio, "PlayButtonSound");
        b->onClick.AddPersistentListener(h.lm, "PauseClick_LogEvent", std::string(label));
        b->onClick.AddPersistentListener(h.lm, action, std::move(arg));
    };
    wayOn(0, "Resume", "play", palette::green, "OnResumeClick", {});
    wayOn(1, "Restart", "restart", palette::orange, "OnRestartClick", false);
    wayOn(2, "Main Menu", "home", palette::blue, "OnMainMenuClick", false);
    holdControls(pause, h);
    panels[LeveLManager::kPausePanel] = pause;

    // 4: help: the controls of the device in use, one a line, and what the level wants now. The
    // card is as wide as the screen allows and as tall as they are over its Close. Where a long
    // goal at large text leaves no room for all of it (a 720-unit screen), the text shrinks back
    // toward its own size; the list of controls would give way before the goal does.
    constexpr float kHelpWidth = 1200.0f, kHelpPad = 40.0f, kCloseBottom = 16.0f;
    SceneObject* help = menu::Dialog(s, c, "HelpPanel", {kHelpWidth, 640}, "HOW TO PLAY", palette::blue, true);
    Transform* hc = menu::CardOf(help);
    const float textWidth = kHelpWidth - 2 * kHelpPad;
    Text* keys = MakeLabel(s, hc, "Keys", "", kReadSize, palette::ink, TopLeft, {kHelpPad, -66}, {textWidth, 304},
                           TextAnchor::UpperLeft);
    keys->gameObject().AddComponent<PromptText>()->help = true;
    keys->lineSpacing = 0.96f;  // seven lines and a four-line goal over Close on a 720-unit screen
    keys->bestFit = true;
    keys->bestFitMinSize = 24.0f;
    const std::string tip = "Drive into a glowing implement in the yard to hitch it.";
    Text* now = MakeLabel(s, hc, "Tip", tip, kReadSize, palette::greenDark, TopLeft, {kHelpPad, -380}, {textWidth, 132},
                          TextAnchor::UpperLeft, true);
    auto* goal = help->AddComponent<GoalHelp>();
    goal->label = now;
    goal->tip = tip;
    h.back.helpClose = navButton(s, hc, h, "Close", "check", {0, kCloseBottom}, {300, kTarget}, palette::green, "", "OnHelpClick");
    auto* fit = hc->gameObject().AddComponent<CardFit>();
    fit->labels = {keys, now};
    fit->minWidth = kHelpWidth;
    fit->maxWidth = 1440.0f;
    fit->pad = kHelpPad;
    fit->top = 66.0f;  // the ribbon hangs 54 into the card
    fit->gap = 10.0f;
    fit->bottom = kCloseBottom + kTarget + 10.0f;
    fit->margin = 4.0f;
    holdControls(help, h);
    panels[LeveLManager::kHelpPanel] = help;

    // 5: level complete.
    SceneObject* complete = menu::Dialog(s, c, "LevelCompletePanel", {960, 640}, "LEVEL COMPLETE!", palette::green, true);
    Transform* cc = menu::CardOf(complete);
    for (int i = 0; i < 3; ++i)
        MakeImage(s, cc, "Star", Top, {(i - 1) * 120.0f, i == 1 ? -80.0f : -100.0f}, {i == 1 ? 130.0f : 104.0f, i == 1 ? 130.0f : 104.0f},
                  "star_gold", Color::white());
    Text* note = MakeLabel(s, cc, "Well done", "", kReadSize, palette::ink, Center, {0, 56}, {880, 96},
                           TextAnchor::MiddleCenter, true);
    canvas->AddComponent<CompletionNote>()->note = note;
    navButton(s, cc, h, "Main Menu", "home", {-300, 30}, {270, kTarget}, palette::blue, "LevelComplete_LogEvent",
              "OnMainMenuClick", false);
    navButton(s, cc, h, "Restart", "restart", {0, 30}, {270, kTarget}, palette::orange, "LevelComplete_LogEvent",
              "OnRestartClick", false);
    navButton(s, cc, h, "Next", "play", {300, 30}, {270, kTarget}, palette::green, "LevelComplete_LogEvent", "OnNextCLilck");
    h.lm->Next = &cc->Find("Next")->gameObject();
    auto* row = cc->gameObject().AddComponent<RowOfShown>();
    for (const char* b : {"Main Menu", "Restart", "Next"}) row->items.push_back(&cc->Find(b)->gameObject());
    Button* reviewC = MakeButton(s, cc, "Review", "Rate us", TopRight, {-24, -70}, {210, kTarget}, palette::gold, "star");
    reviewC->onClick.AddPersistentListener(h.lm, "LevelComplete_LogEvent", std::string("Review"));
    reviewC->onClick.AddPersistentListener(h.lm, "OnReview_Cick");
    BuildShareButton(s, cc, h.audio, TopLeft, {24, -70}, {210, kTarget});
    panels[LeveLManager::kCompletePanel] = complete;

    // 9: level failed, with its explanations.
    // Tall enough for the reason, what the level still wanted (PlayAids) and the hint, and no
    // taller than a 720-line screen holds under its ribbon.
    SceneObject* failed = menu::Dialog(s, c, "LevelFailedPanel", {960, 640}, "LEVEL FAILED", palette::red, true);
    Transform* fc = menu::CardOf(failed);
    const char* reasons[] = {"Level Failed", "Time's Up!"};
    for (int i = 0; i < 2; ++i) {
        Text* r = MakeLabel(s, fc, "Scenario" + std::to_string(i), reasons[i], 46, palette::red, Center, {0, 222},
                            {640, 70}, TextAnchor::MiddleCenter, true);
        r->gameObject().SetActive(false);
        h.lm->LevelFailedScenerios.push_back(&r->gameObject());
    }
    MakeLabel(s, fc, "Hint", "Try again: the clock starts when you press START.", kReadSize, palette::ink, Center, {0, -125},
              {880, 90}, TextAnchor::MiddleCenter);
    navButton(s, fc, h, "Main Menu", "home", {-300, 30}, {270, kTarget}, palette::blue, "LevelFail_LogEvent",
              "OnMainMenuClick", false);
    navButton(s, fc, h, "Restart", "restart", {0, 30}, {270, kTarget}, palette::orange, "LevelFail_LogEvent",
              "OnRestartClick", false);
    Button* reviewF = MakeButton(s, fc, "Review", "Rate us", Bottom, {300, 30}, {270, kTarget}, palette::gold, "star");
    reviewF->onClick.AddPersistentListener(h.lm, "LevelFail_LogEvent", std::string("Review"));
    reviewF->onClick.AddPersistentListener(h.lm, "OnReview_Cick");
    panels[LeveLManager::kFailedPanel] = failed;
    More_Rate_Script* rate = BuildRatePanel(s, c, h.audio, &h.back.rateClose);
    h.back.rate = rate->RateUsPanel.get();
    for (Button* review : {reviewC, reviewF}) review->onClick.AddPersistentListener(rate, "RateUs");
    // The HUD's corner buttons go while a dialog is up, so none shows through its shade.
    for (SceneObject* dialog : {pause, help}) dialog->AddComponent<Banner_Check>()->banners = {panels[LeveLManager::kHudButtons]};

    // The loading screen.
    SceneObject* loading = MakeFill(s, c, "Loading");
    h.back.loading = loading;
    Image* lbg = loading->AddComponent<Image>();
    lbg->sprite = Sprites::Get("gradient");
    lbg->color = Color::Hex(0x1f3a2a);
    MakeLabel(s, &loading->transform(), "Title", "HARROWMERE", 72, palette::gold, Center, {0, 90}, {900, 100},
              TextAnchor::MiddleCenter, true);
    SceneObject* sl = MakeRect(s, &loading->transform(), "Bar", Center, {0, -40}, {640, 34});
    SceneObject* fill = menu::PillTrack(s, sl, Color(0, 0, 0, 0.5f));
    auto* slider = sl->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->interactable = false;
    slider->SetValueWithoutNotify(0.0f);
    h.lm->loadingSlider = {slider};
    h.lm->loadingCounter = MakeLabel(s, &loading->transform(), "Percent", LeveLManager::LoadingLabel(0), 28,
                                     palette::paper, Center, {0, -100}, {300, 60}, TextAnchor::MiddleCenter, true);
    AddLoadingRunner(s, &loading->transform(), {0, 215});
    loading->SetActive(false);
    h.lm->loadingImage = loading;
}

void buildFade(Scene& s, GameManager* gm) {
    SceneObject* canvas = MakeCanvas(s, "FadeCanvas", 100);
    SceneObject* fade = MakeFill(s, &canvas->transform(), "FadeImage");
    Image* img = fade->AddComponent<Image>();
    img->sprite = Sprites::Get("white");
    img->color = Color(0, 0, 0, 0);
    img->raycastTarget = false;
    auto clear = AnimationClip::Create("Clear");
    clear->SetCurve("", AnimProperty::ColorA, AnimationCurve::Constant(0, 0.1f, 0));
    auto in = AnimationClip::Create("FadeIn");
    in->SetCurve("", AnimProperty::ColorA, AnimationCurve::Linear(0, 1, 0.5f, 0));
    auto out = AnimationClip::Create("FadeOut");
    out->SetCurve("", AnimProperty::ColorA, AnimationCurve({{0, 0}, {0.3f, 1}, {0.6f, 0}}));
    auto inOut = AnimationClip::Create("FadeInOut");
    inOut->SetCurve("", AnimProperty::ColorA, AnimationCurve({{0, 1}, {1.0f, 0}}));
    auto c = AnimatorController::Create("Fade");
    auto& l = c->AddLayer("Base Layer");
    l.AddState("Clear", clear);
    l.AddState("FadeIn", in);
    l.AddState("FadeOut", out);
    l.AddState("FadeInOut.FadeIn", inOut);
    auto* fader = fade->AddComponent<ImageFader>();
    fader->anim = addAnimator(fade, c, AnimatorUpdateMode::UnscaledTime);
    fader->img = img;
    gm->FadeImg = fade;
}

// The garage's chosen paint, on the vehicles whose scheme is owned.
void addColourManager(Scene& s, const VehicleParts& tractor, const VehicleParts& wheat, const VehicleParts& corn) {
    auto* cm = s.CreateObject("ColourManager")->AddComponent<ColourManager>();
    cm->TractorMesh = static_cast<MeshRenderer*>(tractor.paint);
    cm->TractorMaterials = paint::Schemes(VehicleKind::Tractor);
    cm->WheatHarvestorMesh = static_cast<SkinnedMeshRenderer*>(wheat.paint);
    cm->WheatHarvestorMaterials = paint::Schemes(VehicleKind::WheatHarvester);
    cm->CornHarvestorMesh = static_cast<SkinnedMeshRenderer*>(corn.paint);
    cm->CornHarvestorMaterials = paint::Schemes(VehicleKind::CornHarvester);
}

}  // namespace

bool Drives(const LevelInfo* level, const std::string& vehicle) {
    if (!level || !level->script) return false;
    const auto& a = level->script->activities;
    return std::find(a.begin(), a.end(), vehicle) != a.end();
}

// The play scene for a campaign level, or another kind of free drive on the same farm.
SceneObject* BuildPlayCamera(Scene& s) {
    SceneObject* rig = s.CreateObject("Main Camera");
    rig->transform().SetPositionAndRotation({0, 6, -8}, QuatFromEuler({20, 0, 0}));
    auto* cam = rig->AddComponent<Camera>();
    cam->farClipPlane = 900.0f;
    rig->AddComponent<VehicleFollowCamera>()->cabViewName = "CameraFixed";
    auto* cc = rig->AddComponent<CameraController>();
    // Looking a little higher than halfway keeps a hitched implement in the bottom fifth of
    // the screen; the quicker swing keeps the view behind the heading in turns.
    cc->smoothFollowSettings.viewHeightRatio = 0.62f;
    cc->smoothFollowSettings.rotationDamping = 5.0f;
    cc->smoothFollowSettings.velocityDamping = 8.0f;
    rig->AddComponent<AudioListener>();
    return rig;
}

void BuildPlayScene(Scene& s, const PlayKind& kind) {
    const bool practice = kind.practice;
    if (!LevelData::loaded()) {
        std::string error;
        if (!LevelData::LoadDefault(&error)) spdlog::error("{}", error);
    }
    BuildPlayWorld(s);

    // The vehicles, side by side in the yard.
    const LevelInfo* chosen = practice ? &LevelData::practice() : LevelData::level(GameManager::levels);
    const Vec2 start = chosen ? chosen->tractorStart : Vec2(0, 4);
    VehicleParts tractor =
        BuildVehicle(s, VehicleKind::Tractor, {start.x, 0.15f, start.y}, chosen ? chosen->tractorStartYaw : 0.0f);
    // A harvester the level drives stands beyond the pick-up row where its work starts (the
    // corn harvester looking out toward the corn field; on the practice farm, where either may
    // be taken, off the straight ways from the pick-up row to the fields). One the level does
    // not drive is parked outside the yard's west fence, clear of every way from the start
    // row and the pick-up row to the gates, the road, the silo and the barn.
    const bool drivesWheat = practice || Drives(chosen, "@wheatHarvester");
    const bool drivesCorn = practice || Drives(chosen, "@cornHarvester");
    VehicleParts wheat = BuildVehicle(s, VehicleKind::WheatHarvester, drivesWheat ? Vec3(-18, 0.15f, 12) : kWheatParked,
                                      drivesWheat ? 15.0f : kParkedYaw);
    VehicleParts corn = BuildVehicle(s, VehicleKind::CornHarvester,
                                     practice ? Vec3(-4, 0.15f, 22) : drivesCorn ? Vec3(18, 0.15f, 14) : kCornParked,
                                     practice ? 15.0f : drivesCorn ? 10.0f : kParkedYaw);
    addColourManager(s, tractor, wheat, corn);

    // Pick-up points by implement index, where the level's yard has them: the farmyard's row,
    // the implements the level does not ask for moved back out of the way of the one it does.
    SceneObject* points = s.CreateObject("PickupPoints");
    std::vector<Ref<SceneObject>> tools;
    for (int t = 2; t <= 7; ++t) {
        const size_t slot = ImplementSlot(static_cast<MachineType>(t));
        // Without level data (its fault is already reported): the usual row, 12 m apart.
        const PickupSpot at = chosen ? chosen->yard[slot] : PickupSpot{{-36.0f + static_cast<float>(slot) * 12.0f, -18.0f}, 0.0f};
        tools.push_back(BuildPickupPoint(s, &points->transform(), static_cast<MachineType>(t), {at.at.x, 0, at.at.y}, at.yaw));
    }

    SceneObject* rig = BuildPlayCamera(s);
    auto* cc = rig->GetComponent<CameraController>();

    // The session's services: sounds, the clock, the shortcuts, the mission text.
    SceneObject* hubObj = s.CreateObject("Session");
    Hub h{};
    h.audio = hubObj->AddComponent<AudioManager>();
    hubObj->AddComponent<AudioSource>();
    for (auto name : sounds::Names()) h.audio->gameSounds.push_back({std::string(name), sounds::Named(name)});
    h.audio->backgroundMusic = sounds::BackgroundMusic();
    hubObj->AddComponent<TimeManager>();
    h.keys = hubObj->AddComponent<KeyShortcuts>();
    hubObj->AddComponent<MissionDescription>();
    SceneObject* hudObj = s.CreateObject("HUDManager");
    h.hud = hudObj->AddComponent<VHUD_Managera>();

    // The hub's references are set before any component wakes.
    SceneObject* gmObj = s.CreateObject("GameManager");
    h.gm = gmObj->AddComponent<GameManager>();
    h.lm = gmObj->AddComponent<LeveLManager>();
    GameManager* gm = h.gm;
    gm->playerVehicles = {tractor.root, wheat.root, corn.root};
    h.hud->playerVehicles = gm->playerVehicles;
    gm->playerCamera = rig;
    gm->playerTools = tools;
    gm->audio = h.audio;
    gm->_timeManager = hubObj->GetComponent<TimeManager>();

    SceneObject* hud = MakeCanvas(s, "HUD", 0);
    SceneObject* damage = MakeCanvas(s, "DamageCanvas", 1);
    gm->playerUI = {hud, damage};
    buildHud(s, h, hud, rig);
    buildPanels(s, h, practice);
    AddPlayBack(*h.panelsCanvas, h.lm, h.audio, h.back);
    if (kind.mission) h.lm->mission = kind.mission;
    if (kind.restartScene) h.lm->restartScene = kind.restartScene;
    h.lm->clockRunsOn = practice;
    buildFade(s, gm);
    // The beam over the target: the guide stands it at its aim.
    SceneObject* marker = BuildTargetMarker(s);
    gm->Elemental = marker;
    BuildPlayAids(s, {h.lm, h.hud, h.audio, hud, h.panelsCanvas, cc, h.gm, marker, practice});

    // The built-in driver, with its button on the HUD.
    SceneObject* autoObj = s.CreateObject("Autopilot");
    auto* autopilot = autoObj->AddComponent<Autopilot>();
    // Under the corner buttons, the second row on the right.
    Button* autoButton = MakeButton(s, &gm->playerUI[GameManager::kHudCanvas]->transform(), "Auto", "AUTO", TopRight,
                                    {-18, -(16 + kTarget + kGap)}, {2 * kHudButtonWidth + kGap, kTarget}, Color::Hex(0x6d5dd3));
    autoButton->onClick.AddPersistentListener(h.audio, "PlayButtonSound");
    autoButton->onClick.AddPersistentListener(autopilot, "Toggle");
    autopilot->buttonLabel = autoButton->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();
    if (auto* pointer = s.FindObjectOfType<TargetPointer>(true)) pointer->besides.push_back(&autoButton->gameObject());
    autopilot->startButton = h.start;
    autopilot->bannerOk = h.bannerOk;
    autopilot->workButton = h.work;

    LevelWorld lw{gm, tractor.root, wheat.root, corn.root};
    if (kind.environment) {
        kind.environment(s, lw, BuildCropLooks(s));
        return;
    }
    // Routes, then one environment per level; only the chosen one is shown.
    BuildRoutes(s, lw);
    BuildLevelEnvironments(s, lw, BuildCropLooks(s));
}

void BuildGameScene(Scene& s) { BuildPlayScene(s, {}); }

}  // namespace hm::content

#include "screens/play/PlayAids.h"

#include <cmath>

#include "assets/Models.h"
#include "camera/CameraModeLabel.h"
#include "guidance/TargetMarker.h"
#include "platform/render/MeshBuilder.h"
#include "uikit/GrowToText.h"
#include "uikit/UiKit.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "guidance/Guide.h"
#include "core/Prompts.h"
#include "controls/PlayerDriver.h"
#include "hud/DriveHints.h"
#include "hud/FieldProgress.h"
#include "hud/HudNote.h"
#include "hud/LeftUndone.h"
#include "hud/TargetPointer.h"
#include "hud/VHUD_Managera.h"
#include "hud/WorkSwitchLook.h"
#include "platform/scene/SceneObject.h"
#include "services/AudioManager.h"

namespace hm::content {

using namespace ui;

namespace {

Transform* find(SceneObject* root, const char* path) { return root ? root->transform().Find(path) : nullptr; }

void buildFieldProgress(Scene& s, const PlayAidRefs& r) {
    Transform* hudT = &r.hudCanvas->transform();
    // In the top row beside the coins, where the eye goes for "how am I doing" and clear of
    // the banners below.
    // Pivoted on its middle, so its pulse grows both ways and stays clear of the clock.
    Image* pill = MakeImage(s, hudT, "FieldProgress", TopLeft, {254 + 131, -16 - 40}, {262, 80}, "pill", palette::panel);
    pill->gameObject().GetComponent<RectTransform>()->setPivot({0.5f, 0.5f});
    pill->type = ImageType::Sliced;
    pill->raycastTarget = false;
    MakeImage(s, &pill->transform(), "Icon", Left, {16, 0}, {34, 34}, "check", palette::gold)->raycastTarget = false;
    // The figures in a box of their own right of the icon: a larger text size never runs them
    // into it.
    Text* label = MakeLabel(s, &pill->transform(), "Text", "0% / 0%", 30, palette::paper, Left, {58, 0}, {194, 72},
                            TextAnchor::MiddleCenter, true);
    label->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
    // "100% / 100%" on one line: it shrinks to its box rather than break after the slash.
    label->wrap = false;
    label->bestFit = true;
    label->bestFitMinSize = 22.0f;
    // Where there is more than one field to work, the field's name on a line of its own over
    // the figures (the pill has no room beside them: the clock stands right of it); the
    // figures then take the lower part.
    Text* name = MakeLabel(s, &pill->transform(), "Field", "", kLabelSize, palette::gold, Left, {58, 20}, {194, 32},
                           TextAnchor::MiddleCenter, true);
    name->gameObject().GetComponent<RectTransform>()->setPivot({0, 0.5f});
    name->wrap = false;
    name->bestFit = true;  // a name in full (two fields whose first words match) shrinks to fit
    name->bestFitMinSize = 22.0f;
    name->gameObject().SetActive(false);
    SceneObject* o = s.CreateObject("FieldProgress");
    auto* fp = o->AddComponent<FieldProgress>();
    fp->root = &pill->gameObject();
    fp->label = label;
    fp->fieldLabel = name;
    fp->namedFiguresY = -14.0f;
    fp->namedFiguresHeight = 40.0f;
    fp->audio = r.audio;
    fp->normalColor = palette::paper;
    fp->flashScale = 1.12f;
    fp->followGoal = r.practice;
}

// What the lost level still wanted, between the reason and the hint.
void buildLeftUndone(Scene& s, const PlayAidRefs& r) {
    Transform* fc = find(r.panelsCanvas, "LevelFailedPanel/Card");
    if (!fc) return;
    Text* t = MakeLabel(s, fc, "LeftUndone", "", kReadSize, palette::ink, Center, {0, 45}, {880, 230},
                        TextAnchor::MiddleCenter, true);
    // A long goal (a mount step names its control too) shrinks to its box, never below a caption.
    t->bestFit = true;
    t->bestFitMinSize = kLabelSize;
    fc->gameObject().AddComponent<LeftUndone>()->label = t;
}

void buildRewardLine(Scene& s, const PlayAidRefs& r) {
    Transform* cc = find(r.panelsCanvas, "LevelCompletePanel/Card");
    if (!cc) return;
    // What the level earned, what for, and the balance it left.
    // At the reading size, the breakdown on two lines when it needs them.
    r.lm->rewardText = MakeLabel(s, cc, "Reward", "Earned 0000", kReadSize, palette::greenDark, Center, {0, -10}, {600, 46},
                                 TextAnchor::MiddleCenter, true);
    r.lm->earningsText = MakeLabel(s, cc, "Earnings", "", kReadSize, palette::ink, Center, {0, -80}, {880, 92},
                                   TextAnchor::MiddleCenter, true);
    // The balance and the time left (the panel hides the clock), on one line.
    r.lm->balanceText = MakeLabel(s, cc, "Balance", "", kReadSize, palette::ink, Center, {0, -150}, {880, 46},
                                  TextAnchor::MiddleCenter, true);
}

void buildBannerHints(Scene& s, const PlayAidRefs& r) {
    for (auto& m : r.hud->banners) {
        SceneObject* slot = m.mainObject.get();
        if (!slot) continue;
        // The banner holds the controls until OK: it says so under its text, in the words of
        // the device in use.
        Text* hint = MakeLabel(s, &slot->transform(), "Hint", "", kReadSize, palette::greenDark, BottomLeft, {88, 14},
                               {m.msg ? m.msg->gameObject().GetComponent<RectTransform>()->sizeDelta().x : 560.0f, 46},
                               TextAnchor::MiddleLeft, true);
        hint->gameObject().AddComponent<PromptText>()->prompt = "{Press OK} to drive";
    }
}

void buildWorkLook(Scene& s, const PlayAidRefs& r) {
    Transform* work = find(r.hudCanvas, "DrivingControls/Work");
    if (!work) return;
    auto* look = work->gameObject().AddComponent<WorkSwitchLook>();
    look->indicator = r.hud->machineReady;
    look->face = work->gameObject().GetComponent<Image>();
    if (Transform* key = work->Find("Key")) {
        look->label = key->gameObject().GetComponent<Text>();
        if (auto* rt = key->gameObject().GetComponent<RectTransform>()) rt->setSizeDelta({176, kLabelSize * 1.3f});
    }
}

// The line that says to switch the working part on, right of the driving view above the
// machine's lamps, clear of the tractor and of the note.
void buildWorkHint(Scene& s, const PlayAidRefs& r) {
    Image* pill = MakeImage(s, &r.hudCanvas->transform(), "WorkHint", BottomRight, {-18, 316}, {600, 112}, "panel",
                            Color(palette::panel.r, palette::panel.g, palette::panel.b, 0.9f));
    pill->type = ImageType::Sliced;
    pill->raycastTarget = false;
    Text* t = MakeLabel(s, &pill->transform(), "Text", "", kReadSize, palette::paper, Center, {0, 0}, {572, 104},
                        TextAnchor::MiddleCenter, true);
    auto* hint = s.CreateObject("WorkHint")->AddComponent<WorkHint>();
    hint->panel = &pill->gameObject();
    hint->label = t->gameObject().AddComponent<PromptText>();
    for (auto& m : r.hud->banners) hint->yieldTo.push_back(m.mainObject);
    pill->gameObject().SetActive(false);
}

// The machines' note to the player, below the top row where the banners come, under the
// pointer's label: it names what happened and the control to use, and holds nothing.
void buildMachineNote(Scene& s, const PlayAidRefs& r) {
    Image* plate = MakeImage(s, &r.hudCanvas->transform(), "MachineNote", TopLeft, {16, -214}, {920, 156}, "panel",
                             Color(palette::panel.r, palette::panel.g, palette::panel.b, 0.92f));
    plate->type = ImageType::Sliced;
    plate->raycastTarget = false;
    Text* t = MakeLabel(s, &plate->transform(), "Text", "", kReadSize, palette::paper, Center, {0, 0}, {884, 148},
                        TextAnchor::MiddleCenter, true);
    auto* note = s.CreateObject("MachineNote")->AddComponent<HudNote>();
    note->panel = &plate->gameObject();
    note->label = t->gameObject().AddComponent<PromptText>();
    plate->gameObject().SetActive(false);
    r.hud->note = note;
    if (auto* hint = s.FindObjectOfType<WorkHint>(true)) hint->yieldTo.push_back(&plate->gameObject());
}

void buildCameraLabel(Scene& s, const PlayAidRefs& r) {
    if (!r.camera) return;
    // Under the pointer's label, never over it.
    Image* pill = MakeImage(s, &r.hudCanvas->transform(), "CameraMode", Top, {0, -222}, {320, 60}, "pill",
                            palette::panel);
    pill->type = ImageType::Sliced;
    pill->raycastTarget = false;
    Text* t = MakeLabel(s, &pill->transform(), "Text", "", 30, palette::paper, Center, {0, 0}, {300, 56},
                        TextAnchor::MiddleCenter, true);
    SceneObject* o = s.CreateObject("CameraModeLabel");
    auto* l = o->AddComponent<CameraModeLabel>();
    l->controller = r.camera;
    l->panel = &pill->gameObject();
    l->label = t;
    pill->gameObject().SetActive(false);
}

void buildTargetPointer(Scene& s, const PlayAidRefs& r) {
    if (!r.gm) return;
    // The guide decides each frame before the pointer reads it.
    auto* guide = s.CreateObject("Guide")->AddComponent<Guide>();
    guide->gm = r.gm;
    guide->beam = r.beam;
    // Under the clock: the chase camera sees the arrow over the cab nearly edge-on.
    Image* disc = MakeImage(s, &r.hudCanvas->transform(), "TargetPointer", Top, {0, -84}, {70, 70}, "circle",
                            Color(palette::panel.r, palette::panel.g, palette::panel.b, 0.85f));
    disc->raycastTarget = false;
    Image* needle = MakeImage(s, &disc->transform(), "Needle", Center, {0, 0}, {56, 56}, "pointer", Color::Hex(0xffc81a));
    needle->raycastTarget = false;
    auto* p = s.CreateObject("TargetPointer")->AddComponent<TargetPointer>();
    p->gm = r.gm;
    p->camera = r.camera;
    p->root = &disc->gameObject();
    p->needle = &needle->gameObject();
    disc->gameObject().SetActive(false);
    // Under the disc: what it points at and how far, left of the AUTO button.
    Image* plate = MakeImage(s, &r.hudCanvas->transform(), "TargetLabel", Top, {0, -158}, {520, 46}, "pill",
                             Color(palette::panel.r, palette::panel.g, palette::panel.b, 0.85f));
    plate->type = ImageType::Sliced;
    plate->raycastTarget = false;
    p->label = MakeLabel(s, &plate->transform(), "Text", "", kLabelSize, palette::paper, Center, {0, 0}, {500, 42},
                         TextAnchor::MiddleCenter, true);
    p->labelPlate = &plate->gameObject();
    // Too long for the room beside the AUTO button, it takes a second line inside the plate.
    auto* grow = plate->gameObject().AddComponent<GrowToText>();
    grow->label = p->label;
    grow->extra = 4.0f;
    grow->minHeight = 46.0f;
    plate->gameObject().SetActive(false);
    for (auto& m : r.hud->banners) p->banners.push_back(m.mainObject);
    // The machines' note and the WORK hint stand where a TURN card would: it waits for them too.
    for (const char* over : {"MachineNote", "WorkHint"})
        if (Transform* o = find(r.hudCanvas, over)) p->banners.push_back(&o->gameObject());
    // Halfway up the sides, inside the column of driving buttons on the right: clear of the
    // banners above, the steering buttons below and the WORK switch. A turn back stands in the
    // same place, a little taller for its two words: it grows down, as over a TURN card on the
    // right stands the AUTO button.
    const auto edge = [&](const char* name, Vec2 anchor, float x, const char* sprite, const char* words, float height) {
        Image* back = MakeImage(s, &r.hudCanvas->transform(), name, anchor, {x, 40 - 0.5f * (height - 150)}, {128, height},
                                "panel_small",
                                Color(palette::panel.r, palette::panel.g, palette::panel.b, 0.85f));
        back->type = ImageType::Sliced;
        back->raycastTarget = false;
        MakeImage(s, &back->transform(), "Arrow", Center, {0, 0.5f * height - 61}, {96, 96}, sprite,
                  Color::Hex(0xffc81a))
            ->raycastTarget = false;
        const float text = height - 116;
        MakeLabel(s, &back->transform(), "Text", words, kLabelSize, palette::paper, Center,
                  {0, -0.5f * height + 6 + 0.5f * text}, {120, text}, TextAnchor::MiddleCenter, true);
        back->gameObject().SetActive(false);
        return &back->gameObject();
    };
    p->turnLeft = edge("TurnLeft", Left, 220, "turn_left", "TURN", 150);
    p->turnRight = edge("TurnRight", Right, -220, "turn_right", "TURN", 150);
    p->turnBackLeft = edge("TurnBackLeft", Left, 220, "turn_back_left", "TURN BACK", 186);
    p->turnBackRight = edge("TurnBackRight", Right, -220, "turn_back_right", "TURN BACK", 186);
}

// Said in the machines' note: the aim too close to turn in, the way blocked. After the guide
// and the pointer, so it reads this frame's aim.
void buildDriveHints(Scene& s, const PlayAidRefs& r) {
    if (!r.gm || !r.hud) return;
    auto* h = s.CreateObject("DriveHints")->AddComponent<DriveHints>();
    h->gm = r.gm;
    h->note = r.hud->note;
    for (auto& m : r.hud->banners) h->banners.push_back(m.mainObject);
    h->playerDrives = [](const SceneObject& v) {
        const auto* d = v.GetComponent<PlayerDriver>();
        return d && d->enabled();
    };
}

}  // namespace

SceneObject* BuildTargetMarker(Scene& s) {
    // Orange: no gate, implement, crop or sky has it. Light that takes little of the fog, so the
    // market's beam still stands out from the farm a few hundred metres off.
    const auto material = [](const Color& c, RenderMode mode) {
        auto m = Material::Create("TargetMarker", c, ShaderKind::Unlit);
        m->renderMode = mode;
        m->SetFloat("_FogScale", 0.3f);
        return m;
    };
    const Color orange = Color::Hex(0xff6a10);
    SceneObject* marker = s.CreateObject("TargetMarker");
    ModelBuilder ring;
    constexpr int kDashes = 28;
    for (int i = 0; i < kDashes; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kDashes;
        ring.AddBox({4.6f * std::sin(a), 0.14f, 4.6f * std::cos(a)}, {0.55f, 0.28f, 0.8f}, Color::white(), 0,
                    {0, a * 57.29578f, 0});
    }
    SceneObject* r = AddModel(s, &marker->transform(), "Ring", ring.Build("MarkerRing"), {0, 0, 0}, {0, 0, 0},
                              material(orange, RenderMode::Opaque));
    // Tall enough to stand over the barn, the silos and the hedges from the road.
    AddModel(s, &marker->transform(), "Beam", MeshBuilder::Cylinder(1.2f, 70.0f, 16), {0, 35.0f, 0}, {0, 0, 0},
             material(Color(orange.r, orange.g, orange.b, 0.42f), RenderMode::Transparent));
    AddModel(s, &marker->transform(), "Core", MeshBuilder::Cylinder(0.45f, 70.0f, 12), {0, 35.0f, 0}, {0, 0, 0},
             material(Color(1.0f, 0.86f, 0.55f, 0.85f), RenderMode::Transparent));
    ModelBuilder chevron;
    chevron.AddCone({0, 0, 0}, 1.5f, 2.4f, Color::white(), 0, {180, 0, 0});
    SceneObject* c = AddModel(s, &marker->transform(), "Chevron", chevron.Build("MarkerChevron"), {0, 7.0f, 0}, {0, 0, 0},
                              material(orange, RenderMode::Opaque));
    auto* look = marker->AddComponent<TargetMarker>();
    look->ring = &r->transform();
    look->chevron = &c->transform();
    marker->SetActive(false);
    return marker;
}

void BuildPlayAids(Scene& s, const PlayAidRefs& r) {
    if (!r.lm || !r.hud || !r.hudCanvas) return;
    buildFieldProgress(s, r);
    buildLeftUndone(s, r);
    buildRewardLine(s, r);
    buildBannerHints(s, r);
    buildWorkLook(s, r);
    buildWorkHint(s, r);
    buildMachineNote(s, r);
    buildCameraLabel(s, r);
    buildTargetPointer(s, r);
    buildDriveHints(s, r);
}

}  // namespace hm::content

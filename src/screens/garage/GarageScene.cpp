// "VehicalSelection": the garage. The three vehicles stand in a row in a shed; the camera flies
// between them. Each has its row of five paint schemes; a locked one shows its price and Buy.
#include "screens/FrontendScenes.h"
#include "uikit/MenuKit.h"
#include "assets/PaintSchemes.h"
#include "assets/Sounds.h"
#include "assets/Vehicles.h"
#include "controls/BackKey.h"
#include "screens/garage/OwnedBadge.h"
#include "screens/garage/VehicalSelection.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "services/AudioManager.h"

namespace hm::content {

using namespace ui;

namespace {

constexpr float kSpacing = 14.0f;  // metres between the vehicles' spots
// The camera stands in front of a vehicle's nose, up and looking a little down: the tractor 7 m
// off and 2.5 m up; the taller harvesters from farther and higher, so they stand whole between
// the title and the row of schemes.
constexpr float kCamBack[3] = {7.0f, 10.0f, 10.0f}, kCamUp[3] = {2.5f, 3.4f, 3.4f}, kCamPitch[3] = {7.0f, 8.0f, 8.0f};
// How far each vehicle's nose reaches ahead of its middle (the harvesters' headers are long).
constexpr float kNose[3] = {2.1f, 4.1f, 4.1f};
const char* const kVehicleNames[3] = {"Tractor", "Wheat Harvester", "Corn Harvester"};
const char* const kChangeOps[3] = {"changeTractorTexture", "changeWheatHarvesterTexture", "changeCornHarvesterTexture"};

MaterialPtr plain(const Color& a, const Color& b, int cells, float repeat) {
    auto m = Material::Create("Shed", Color::white());
    m->setMainTexture(Texture2D::Noise(128, cells, 3, a, b, 3));
    m->mainTextureScale = {repeat, repeat};
    return m;
}

void buildShed(Scene& s) {
    auto& rs = RenderSettings::Of(s);
    rs.fog = false;
    rs.ambientIntensity = 0.75f;
    SceneObject* sun = s.CreateObject("Sun");
    sun->transform().setEulerAngles({48, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.05f;

    SceneObject* shed = s.CreateObject("Shed");
    Transform* t = &shed->transform();
    const float mid = kSpacing;  // the middle spot
    AddModel(s, t, "Floor", MeshBuilder::Plane(60, 40, 1, 1, 1), {mid, 0, 4}, {0, 0, 0},
             plain(Color::Hex(0x8d8f91), Color::Hex(0xa3a5a6), 32, 6));
    ModelBuilder walls;
    const Color plank = Color::Hex(0x9b4a33), trim = Color::Hex(0xf1efe8), beam = Color::Hex(0x5b3a24);
    walls.AddBox({mid, 4.0f, 9.0f}, {52, 8, 0.4f}, plank);           // back wall
    walls.AddBox({mid - 26.0f, 4.0f, 1.0f}, {0.4f, 8, 16}, plank);    // side walls
    walls.AddBox({mid + 26.0f, 4.0f, 1.0f}, {0.4f, 8, 16}, plank);
    for (int i = 0; i < 14; ++i) walls.AddBox({mid - 24.0f + i * 3.7f, 4.0f, 8.75f}, {0.12f, 8, 0.1f}, beam);
    walls.AddBox({mid, 7.9f, 8.7f}, {52, 0.3f, 0.2f}, trim);
    walls.AddBox({mid, 0.15f, 8.7f}, {52, 0.3f, 0.2f}, trim);
    for (int i = -1; i <= 1; ++i) {
        // A bay for each vehicle: painted lines on the floor and a lamp above.
        const float x = mid + i * kSpacing;
        walls.AddBox({x - 4.6f, 0.02f, 2.0f}, {0.2f, 0.02f, 12}, Color::Hex(0xf2c21b));
        walls.AddBox({x + 4.6f, 0.02f, 2.0f}, {0.2f, 0.02f, 12}, Color::Hex(0xf2c21b));
        walls.AddBox({x, 6.5f, 8.5f}, {3.0f, 0.6f, 0.4f}, trim);
        walls.AddBox({x, 7.4f, 2.0f}, {1.6f, 0.12f, 0.8f}, Color::Hex(0xfff4c0));
    }
    AddModel(s, t, "Walls", walls.Build("Shed"));
    for (int i = -1; i <= 1; ++i) {
        SceneObject* lamp = s.CreateObject("Lamp", t);
        lamp->transform().setPosition({mid + i * kSpacing, 6.8f, 1.0f});
        auto* l = lamp->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 14.0f;
        l->intensity = 1.2f;
        l->shadows = LightShadows::None;
    }
    for (int i = 0; i < 6; ++i) AddModel(s, t, "HayBale", HayBale(), {mid - 23.0f + (i % 2) * 1.7f, 0, 6.5f - (i / 2) * 1.6f});
}

// The row of five scheme buttons of vehicle `v`, with the vehicle's name above it.
SceneObject* schemeRow(Scene& s, Transform* c, int v, VehicalSelection* g, AudioManager* audio) {
    // A band across the bottom, so the row slides in each time its vehicle comes into view; the
    // row sits a little left of the middle, clear of Select.
    SceneObject* row = menu::Band(s, c, std::string("Schemes") + std::to_string(v), 0, 0, 28, 190);
    Transform* r = &row->transform();
    // Thumb-sized swatches a thumb apart, clear of Select.
    constexpr float kLeft = -110.0f, kSwatch = 150.0f, kStep = kSwatch + kGap;
    Image* plate = MakePanel(s, r, "Plate", Center, {kLeft, 0}, {5 * kStep + 20, 190}, palette::panel);
    plate->raycastTarget = false;
    MakeLabel(s, r, "Name", kVehicleNames[v], 34, palette::gold, Top, {kLeft, -8}, {600, 44}, TextAnchor::MiddleCenter,
              true)
        ->shadow = true;
    const auto kind = static_cast<VehicleKind>(v);
    for (int j = 0; j < paint::kSchemes; ++j) {
        const float x = kLeft - 2.0f * kStep + j * kStep;
        Button* b = MakeButton(s, r, paint::SchemeName(j), paint::SchemeName(j), Center, {x, -20}, {kSwatch, 124},
                               palette::panelLight);
        Transform* bt = &b->transform();
        // The label sits under the swatch.
        Text* label = bt->Find("Label")->gameObject().GetComponent<Text>();
        label->fontSize = 24;
        label->bold = false;
        label->bestFit = false;
        label->color = palette::ink;
        label->shadow = false;
        auto* lrt = label->gameObject().GetComponent<RectTransform>();
        lrt->AnchorAt(Bottom, {0, 4}, {kSwatch - 6, 32}, {0.5f, 0});
        SceneObject* sw = MakeRect(s, bt, "Swatch", Top, {0, -10}, {88, 72}, {0.5f, 1});
        Image* swatch = sw->AddComponent<Image>();
        swatch->sprite = Sprite::Create(paint::Albedo(kind, j));
        swatch->raycastTarget = false;
        Image* lock = MakeImage(s, &sw->transform(), "Padlock", Center, {0, 0}, {44, 44}, "lock", palette::paper);
        lock->raycastTarget = false;
        // The scheme in use: a gold frame round its swatch and a tick in its corner.
        Image* frame = MakeImage(s, bt, "InUse", Top, {0, -4}, {kSwatch - 8, 84}, "panel_small", palette::gold);
        frame->type = ImageType::Sliced;
        frame->raycastTarget = false;
        frame->gameObject().GetComponent<RectTransform>()->setPivot({0.5f, 1});
        frame->transform().SetSiblingIndex(sw->transform().GetSiblingIndex());
        Image* tick = MakeImage(s, &frame->transform(), "Tick", TopRight, {6, 6}, {40, 40}, "circle", palette::green);
        tick->raycastTarget = false;
        MakeImage(s, &tick->transform(), "Check", Center, {0, 0}, {26, 26}, "check", palette::paper)->raycastTarget = false;
        auto* badge = b->gameObject().AddComponent<OwnedBadge>();
        badge->vehicle = v;
        badge->scheme = j;
        badge->padlock = &lock->gameObject();
        badge->inUse = &frame->gameObject();
        b->onClick.AddPersistentListener(audio, "PlayButtonSound");
        b->onClick.AddPersistentListener(g, kChangeOps[v], j);
    }
    menu::SlideIn(row);
    row->SetActive(false);
    return row;
}

}  // namespace

void BuildGarageScene(Scene& s) {
    buildShed(s);
    SceneObject* root = s.CreateObject("VehicalSelection");
    AudioManager* audio = menu::AddAudio(s, root);
    auto* g = root->AddComponent<VehicalSelection>();
    g->buttonSound = sounds::Button();
    g->buttonSound1 = sounds::TaskComplete();

    // The vehicles on their spots, turned a little toward the door.
    const float yaws[3] = {200, 195, 165};
    SceneObject* vehicles[3];
    for (int v = 0; v < 3; ++v) {
        const auto kind = static_cast<VehicleKind>(v);
        vehicles[v] = BuildVehicleModel(s, nullptr, kind, {v * kSpacing, 0.15f, 2.0f}, yaws[v]);
        if (v > 0) vehicles[v]->SetActive(false);  // shown once visited
        g->vehiclesList.push_back(vehicles[v]);
        g->pos.push_back({v * kSpacing, kCamUp[v], 2.0f - kNose[v] - kCamBack[v]});
        g->rot.push_back({kCamPitch[v], 0, 0, 0});
    }
    auto paintOf = [&](int v) { return vehicles[v]->transform().Find("Paint")->gameObject().GetComponent<Renderer>(); };
    g->TractorMesh = static_cast<MeshRenderer*>(paintOf(0));
    g->Wheat_MachineMesh = static_cast<SkinnedMeshRenderer*>(paintOf(1));
    g->Corn_MachineMesh = static_cast<SkinnedMeshRenderer*>(paintOf(2));
    g->TractorMaterial = paint::Schemes(VehicleKind::Tractor);
    g->WheatHarvesterMaterial = paint::Schemes(VehicleKind::WheatHarvester);
    g->CornHarvesterMaterial = paint::Schemes(VehicleKind::CornHarvester);
    g->TractorTextures = paint::Albedos(VehicleKind::Tractor);
    g->WheatHarvesterTextures = paint::Albedos(VehicleKind::WheatHarvester);
    g->CornHarvesterTextures = paint::Albedos(VehicleKind::CornHarvester);
    g->dummyTractorMaterials = paint::Preview(VehicleKind::Tractor);
    g->dummyWheatHarvesterMaterials = paint::Preview(VehicleKind::WheatHarvester);
    g->dummyCornHarvesterMaterials = paint::Preview(VehicleKind::CornHarvester);
    g->tractorTexturesCost = g->wheatHarvesterTexturesCost = g->cornHarvesterTexturesCost = paint::Prices();

    SceneObject* rig = s.CreateObject("CameraRig");
    SceneObject* cam = s.CreateObject("Main Camera", &rig->transform());
    cam->tag = "MainCamera";
    cam->transform().setLocalPosition(g->pos[0]);
    cam->transform().setLocalEulerAngles({kCamPitch[0], 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::Hex(0x3b2a22);
    cam->AddComponent<AudioListener>();
    g->mCam = cam;

    SceneObject* canvas = menu::Canvas(s, "Canvas", 0);
    Transform* c = &canvas->transform();
    Text* title = MakeLabel(s, c, "Title", "GARAGE", 64, palette::gold, Top, {0, -80}, {600, 80},
                            TextAnchor::MiddleCenter, true);
    title->shadow = true;
    title->outline = true;
    Text* coins = menu::CoinCounter(s, c, "Coins", TopRight, {-24, -80});
    coins->transform().parent()->gameObject().GetComponent<RectTransform>()->setPivot({1, 1});
    g->moneyText.push_back(coins);

    Button* back = MakeButton(s, c, "Back", "Back", TopLeft, {24, -76}, {220, kTarget}, palette::red, "arrow_left");
    back->gameObject().GetComponent<RectTransform>()->setPivot({0, 1});
    back->onClick.AddPersistentListener(g, "selectionBack");

    // The two arrows, at the screen's sides.
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 1;
        SceneObject* holder = MakeRect(s, c, right ? "NextVehicle" : "PreviousVehicle", right ? Right : Left,
                                       {right ? -24.0f : 24.0f, 40}, {170, 130}, {right ? 1.0f : 0.0f, 0.5f});
        Button* arrow = MakeIconButton(s, &holder->transform(), "Arrow", right ? "arrow_right" : "arrow_left",
                                       right ? "NEXT" : "PREVIOUS", Top, {0, 0}, {170, 130}, palette::orange);
        arrow->gameObject().GetComponent<RectTransform>()->setPivot({0.5f, 1});
        arrow->onClick.AddPersistentListener(g, right ? "ClickRight" : "ClickLeft");
    }

    for (int v = 0; v < 3; ++v) g->TexturesButton.push_back(schemeRow(s, c, v, g, audio));

    // Select, or the price and Buy while a locked scheme is previewed, at the bottom right.
    Button* select = MakeButton(s, c, "Select", "Select", BottomRight, {-30, 40}, {280, 110}, palette::green, "play");
    select->gameObject().GetComponent<RectTransform>()->setPivot({1, 0});
    select->onClick.AddPersistentListener(g, "selectButton");
    g->selectBtn = &select->gameObject();
    Image* buy = MakePanel(s, c, "BuyPanel", BottomRight, {-30, 40}, {300, 200}, palette::panel);
    buy->gameObject().GetComponent<RectTransform>()->setPivot({1, 0});
    Transform* bp = &buy->transform();
    MakeImage(s, bp, "Coin", Top, {-100, -18}, {52, 52}, "coin", Color::white())->raycastTarget = false;
    g->vehicleTexturesPrizeText = MakeLabel(s, bp, "Price", "0", 40, palette::gold, Top, {20, -16}, {170, 56},
                                            TextAnchor::MiddleLeft, true);
    Button* buyButton = MakeButton(s, bp, "Buy", "Buy", Bottom, {0, 16}, {260, kTarget}, palette::orange, "cart");
    buyButton->onClick.AddPersistentListener(g, "buyButton");
    buy->gameObject().SetActive(false);
    g->buyPanel = &buy->gameObject();

    // The result of a purchase: white, empty and hidden until there is one.
    Text* message = MakeLabel(s, c, "Message", "", 46, palette::paper, Center, {0, 150}, {1000, 70},
                              TextAnchor::MiddleCenter, true);
    message->outline = true;
    message->gameObject().SetActive(false);
    g->showMesssage = message;

    menu::Loading loading = menu::LoadingOverlay(s, c, "To the fields...");
    g->loadingPanel = loading.root;
    g->loadingSlider = loading.bar;
    g->loadingText = loading.label;

    // Back is the screen's back control, except under the loading bar.
    auto* backKey = root->AddComponent<BackKey>();
    backKey->When(loading.root, nullptr);
    backKey->When(canvas, back);
}

}  // namespace hm::content

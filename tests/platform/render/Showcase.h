/*
 * Fills a scene handed in by the caller with everything one rendered frame needs: camera, light,
 * meshes with materials, and a canvas of widgets. The helpers build on each other: MakeButton
 * calls Label, and both go through UiObject, which places a RectTransform before any graphic is
 * added. Widget positions are offsets from an anchor given as a fraction of the parent's rect,
 * with (0,0) at the bottom left and (1,1) at the top right. Objects are tied together by raw
 * pointers from the scene, and in one place by child name.
 */
#pragma once
// A small lit scene with an interface over it, for the window tests: boxes on a grass ground,
// a row of crop plants, a top bar with coins, and a panel with a title, two buttons (one
// locked) and a slider.
#include <cmath>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace hm::test {

inline const Color kButtonOrange = Color::Hex(0xF39C12);
inline const Color kSliderGreen = Color::Hex(0x43A047);
inline const Color kRed = Color::Hex(0xD83A34);

// Both anchors sit on one point, so the rect keeps the given size whatever the parent's size is.
// Callers that want stretching change the anchors afterwards.
inline SceneObject* UiObject(Scene& s, const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject* o = s.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->AnchorAt(anchor, pos, size);
    return o;
}

// The float is the font size and box is the rect the text is aligned in, so with left alignment
// the text starts at the box's left edge and not at pos. The text may carry rich-text tags.
inline Text* Label(Scene& s, const std::string& name, Transform* parent, const std::string& text, float size, Vec2 anchor,
                   Vec2 pos, Vec2 box, TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::white()) {
    SceneObject* o = UiObject(s, name, parent, anchor, pos, box);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    return t;
}

// Buttons are anchored to the parent's centre. The text lives in a child that must keep the name
// "Label", because BuildShowcase looks it up by that name.
inline Button* MakeButton(Scene& s, const std::string& name, Transform* parent, const std::string& label, Color color,
                          Vec2 pos, Vec2 size) {
    SceneObject* o = UiObject(s, name, parent, {0.5f, 0.5f}, pos, size);
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprites::Get("button");
    img->type = ImageType::Sliced;
    img->color = color;
    auto* b = o->AddComponent<Button>();
    auto* t = Label(s, "Label", &o->transform(), label, 30, {0.5f, 0.5f}, {0, 2}, size);
    t->bold = true;
    t->shadow = true;
    t->shadowColor = Color(0, 0, 0, 0.35f);
    return b;
}

inline void BuildShowcase(Scene& s) {
    RenderSettings& rs = RenderSettings::Of(s);
    rs.fogDensity = 0.009f;

    SceneObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 50.0f;
    // The position is set before LookAt, since the rotation is worked out from where the camera
    // stands. From 5 up and 10 back the target lies 13 ahead and 4.4 down, a tilt of about 19
    // degrees.
    cam->transform().setPosition({0, 5.0f, -10.0f});
    cam->transform().LookAt({0, 0.6f, 3.0f});

    SceneObject* sun = s.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.05f;
    sun->transform().setEulerAngles({48, -38, 0});

    // Grass with a little noise so the ground does not look flat.
    auto grassTex = Texture2D::Noise(128, 4, 5, Color(0.80f, 0.88f, 0.74f), Color(1.0f, 1.0f, 0.95f));
    auto grass = Material::Create("Grass", Color(0.40f, 0.66f, 0.27f));
    grass->setMainTexture(grassTex);
    // The texture repeats across the plane, which looks seamless only because Noise makes tiles
    // whose opposite edges meet.
    grass->mainTextureScale = Vec2(60.0f);
    grass->SetFloat("_Glossiness", 0.05f);
    SceneObject* ground = s.CreateObject("Ground");
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = MeshBuilder::Plane(800, 800, 8, 8);
    gr->setSharedMaterial(grass);
    gr->castShadows = false;

    // The three boxes share this mesh, but each gets a material of its own and so cannot be
    // batched with the others.
    auto boxMesh = MeshBuilder::Box();
    // The box mesh is centred on its origin, so y must be half the height for a box to stand on
    // the ground: 0.75 for 1.5, 0.6 for 1.2, 0.4 for 0.8.
    auto box = [&](const char* name, Color col, Vec3 pos, Vec3 size, float yaw) {
        SceneObject* o = s.CreateObject(name);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = boxMesh;
        auto m = Material::Create(name, col);
        m->SetFloat("_Glossiness", 0.35f);
        r->setSharedMaterial(m);
        o->transform().setPosition(pos);
        o->transform().setLocalScale(size);
        o->transform().setEulerAngles({0, yaw, 0});
        return o;
    };
    box("RedBox", kRed, {-2.4f, 0.75f, 1.0f}, Vec3(1.5f), 20.0f);
    box("BlueBox", Color::Hex(0x2E86DE), {2.6f, 0.6f, 2.0f}, Vec3(1.2f), -30.0f);
    box("Crate", Color::Hex(0xC8913C), {0.2f, 0.4f, 3.6f}, Vec3(0.8f), 10.0f);

    // Wheat plants: one mesh and one material, so one instanced draw.
    ModelBuilder plant;
    // Centred at 0.35 with height 0.7, the stalk runs from the ground at 0 up to 0.7.
    plant.AddCylinder({0, 0.35f, 0}, 0.03f, 0.7f, Color::Hex(0x9CB84A), 0, Vec3(0), 6);
    // Static, so the sphere is built on the first call and reused if another scene is built.
    static const MeshPtr head = MeshBuilder::Sphere(1.0f, 6, 8);
    // The unit sphere scaled by 0.2 spans 0.62 to 1.02 in height, so it overlaps the stalk's top
    // by 0.08 and leaves no gap.
    plant.Add(*head, Trs({0, 0.82f, 0}, Quat(1, 0, 0, 0), {0.09f, 0.2f, 0.09f}), Color::Hex(0xE8C25A));
    auto plantMesh = plant.Build("Wheat");
    // White, because the stalk's and the head's colours are already stored in the mesh's vertices.
    auto plantMat = Material::Create("Wheat", Color::white());
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 24; ++x) {
            SceneObject* p = s.CreateObject("Plant");
            auto* r = p->AddComponent<MeshRenderer>();
            r->mesh = plantMesh;
            r->setSharedMaterial(plantMat);
            // Odd rows shift by half the 0.5 spacing, which staggers the 192 plants. Column 23 of
            // row 1 stands at x = -6 + 11.5 + 0.25 = 5.75.
            p->transform().setPosition({-6.0f + x * 0.5f + (z % 2) * 0.25f, 0, 7.0f + z * 0.55f});
        }

    // Interface.
    SceneObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->Layout();
    Transform* ct = &canvas->transform();

    SceneObject* bar = UiObject(s, "TopBar", ct, {0.5f, 1.0f}, {0, -45}, {1280, 90});
    // The bar is re-anchored to span the whole top edge. Its size is then counted relative to that
    // span, so the width must drop from 1280 to 0, or the bar would be 1280 wider than its parent.
    bar->GetComponent<RectTransform>()->setAnchorMin({0, 1});
    bar->GetComponent<RectTransform>()->setAnchorMax({1, 1});
    bar->GetComponent<RectTransform>()->setSizeDelta({0, 90});
    bar->AddComponent<Image>()->color = Color(0.05f, 0.12f, 0.08f, 0.55f);
    SceneObject* coin = UiObject(s, "CoinIcon", &bar->transform(), {1, 0.5f}, {-200, 0}, {56, 56});
    coin->AddComponent<Image>()->sprite = Sprites::Get("coin");
    // The 140 wide box starts 170 left of the bar's right edge, just past the coin icon, which
    // ends at 172.
    auto* coins = Label(s, "Coins", &bar->transform(), "<b>0250</b>", 34, {1, 0.5f}, {-100, 0}, {140, 60},
                        TextAnchor::MiddleLeft);
    coins->shadow = true;
    auto* title = Label(s, "Title", &bar->transform(), "<b>HARROW<color=#FFD54F>MERE</color></b>", 40, {0, 0.5f},
                        {190, 0}, {340, 70}, TextAnchor::MiddleLeft);
    title->shadow = true;

    // Made before the panel so that it lies beneath it. It reaches 40 past the panel on the left
    // and right, 33 below and 17 above, as its centre sits 8 lower.
    SceneObject* shadowObj = UiObject(s, "PanelShadow", ct, {0.5f, 0}, {0, 172}, {660, 310});
    auto* sh = shadowObj->AddComponent<Image>();
    sh->sprite = Sprites::Get("shadow");
    sh->type = ImageType::Sliced;
    SceneObject* panel = UiObject(s, "Panel", ct, {0.5f, 0}, {0, 180}, {580, 260});
    auto* pi = panel->AddComponent<Image>();
    pi->sprite = Sprites::Get("panel");
    pi->type = ImageType::Sliced;
    pi->color = Color(0.98f, 0.98f, 0.97f, 1.0f);
    Transform* pt = &panel->transform();
    Label(s, "Heading", pt, "Field <b>1</b>: <color=#2E7D32>ready to sow</color>", 28, {0.5f, 1}, {0, -38}, {540, 44},
          TextAnchor::MiddleCenter, Color(0.18f, 0.2f, 0.22f));
    Label(s, "SizeSmall", pt, "Mm", 28, {0, 1}, {60, -92}, {80, 60}, TextAnchor::MiddleCenter, Color(0.1f, 0.1f, 0.1f));
    // Same font size as the small sample, so the difference on screen comes from the size tag
    // alone.
    Label(s, "SizeBig", pt, "<size=56>Mm</size>", 28, {1, 1}, {-70, -92}, {120, 70}, TextAnchor::MiddleCenter,
          Color(0.1f, 0.1f, 0.1f));
    MakeButton(s, "Play", pt, "PLAY", kButtonOrange, {-100, -20}, {220, 76});
    Button* locked = MakeButton(s, "Locked", pt, "SHOP", Color::Hex(0x5DADE2), {130, -20}, {200, 76});
    locked->interactable = false;
    // Moves the text 18 to the right to make room for the lock icon, and keeps the 2 units of lift
    // that MakeButton gave it.
    locked->transform().Find("Label")->gameObject().GetComponent<RectTransform>()->setAnchoredPosition({18, 2});
    SceneObject* lock = UiObject(s, "Lock", &locked->transform(), {0, 0.5f}, {40, 0}, {38, 38});
    lock->AddComponent<Image>()->sprite = Sprites::Get("lock");

    SceneObject* sl = UiObject(s, "Quality", pt, {0.5f, 0}, {0, 46}, {440, 30});
    auto* bg = sl->AddComponent<Image>();
    bg->sprite = Sprites::Get("pill");
    bg->type = ImageType::Sliced;
    bg->color = Color(0.82f, 0.84f, 0.86f);
    auto* slider = sl->AddComponent<Slider>();
    // The zero sizes here and on the fill are placeholders that Stretch replaces at once.
    SceneObject* area = UiObject(s, "Fill Area", &sl->transform(), {0, 0}, {0, 0}, {0, 0});
    area->GetComponent<RectTransform>()->Stretch();
    SceneObject* fill = UiObject(s, "Fill", &area->transform(), {0, 0}, {0, 0}, {0, 0});
    fill->GetComponent<RectTransform>()->Stretch();
    auto* fi = fill->AddComponent<Image>();
    fi->sprite = Sprites::Get("pill");
    fi->type = ImageType::Sliced;
    fi->color = kSliderGreen;
    // The slider stretches the handle over the track height; 14 more makes it 44 tall.
    SceneObject* handle = UiObject(s, "Handle", &area->transform(), {0, 0.5f}, {0, 0}, {44, 14});
    handle->AddComponent<Image>()->sprite = Sprites::Get("joystick_knob");
    // The slider moves these two rects itself, so they are handed over before a value is set.
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->targetGraphic = handle->GetComponent<Image>();
    slider->minValue = 0;
    slider->maxValue = 5;
    slider->wholeNumbers = true;
    // Set last, when the range and the rects are in place. A value of 3 between 0 and 5 fills 60
    // percent, and listeners are not called.
    slider->SetValueWithoutNotify(3);
}

}  // namespace hm::test

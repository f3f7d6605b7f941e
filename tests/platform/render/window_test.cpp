// The window backend end to end: what a frame looks like, what pressing its buttons does,
// what the frame costs, and that quality levels and window size change the real targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Showcase.h"
#include "WindowFixture.h"
#include "platform/engine/Screen.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Material.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Light.h"
#include "platform/base/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace hm::test {
namespace {

// Draws real frames in a window and checks them by reading pixels and renderer statistics back.
// CenterOf and ScreenRectOf turn a scene path into screen coordinates from the opposite corners 0
// and 2 of its rectangle, and the tests sample the frame there, with y counted up from the bottom
// edge. A change to the scene, the quality or the window size reaches the frame through Step, so a
// Step comes between a change and its check. Quality is global state, which the ShowcaseTest
// fixture sets on the way in and resets on the way out.
Vec2 CenterOf(Scene& s, const char* path) {
    SceneObject* o = s.Find(path, true);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    Vec3 c[4];
    RectTransform::Of(*o)->GetWorldCorners(c);
    return Vec2((c[0] + c[2]) * 0.5f);
}

// The path must name an object that exists in the scene, as the result of Find is used at once.
Rect ScreenRectOf(Scene& s, const char* path) {
    SceneObject* o = s.Find(path, true);
    Vec3 c[4];
    RectTransform::Of(*o)->GetWorldCorners(c);
    return Rect::MinMax(Vec2(c[0]), Vec2(c[2]));
}

class ShowcaseTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        // The level is fixed before the scene loads, so the frames stepped below are drawn with
        // known shadow and scale settings, whatever ran earlier.
        QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
        Load(BuildShowcase, "Showcase");
        Step(3);
    }
    void TearDown() override {
        QualitySettings::Reset();
        WindowTest::TearDown();
    }
    // Rows of the rectangle holding pixels darker than the panel (text strokes).
    int InkHeight(const Rect& r) {
        // Rows are scanned upwards, so the first row with ink is the bottom and the last one found
        // is the top. One dark pixel settles a row, and gaps between inked rows count towards the
        // height.
        int top = -1, bottom = -1;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
                if (At(x, y).r < 110) {
                    if (bottom < 0) bottom = y;
                    top = y;
                    break;
                }
        // Both end rows count: ink from row 40 to row 56 gives 17. A rectangle without ink gives
        // 0.
        return bottom < 0 ? 0 : top - bottom + 1;
    }
};

TEST_F(ShowcaseTest, ScreenshotShowsTheLitSceneAndTheInterface) {
    // Kept for looking at by eye.
    ASSERT_TRUE(window_->SaveScreenshot("showcase.png"));
    int w = 0, h = 0;
    auto px = window_->ReadFrame(w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    std::set<std::uint32_t> colours;
    // Takes every 97th pixel, about 9,500 of the 921,600, and packs its red, green and blue into
    // one number. As 97 does not divide 1280, the sampled columns shift from row to row.
    for (size_t i = 0; i < px.size(); i += 4 * 97) colours.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
    EXPECT_GT(colours.size(), 500u) << "the frame is nearly one colour";

    Scene& s = scene();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);

    // The middle column, 130 rows below the top edge.
    const Pixel sky = At(640, 720 - 130);
    EXPECT_GT(sky.b, sky.r + 25) << "sky";
    EXPECT_GT(sky.b, 150);

    const Vec3 groundAt = cam->WorldToScreenPoint({-6.5f, 0.0f, -1.0f});
    // If the panel covered this point, the colours below would be those of the interface and say
    // nothing about the ground.
    ASSERT_FALSE(ScreenRectOf(s, "Canvas/Panel").Contains(Vec2(groundAt)));
    const Pixel ground = At(Vec2(groundAt));
    EXPECT_GT(ground.g, ground.r + 20) << "ground";
    EXPECT_GT(ground.g, ground.b + 40) << "ground";

    // The red box's top face, lit from above.
    const Pixel red = At(Vec2(cam->WorldToScreenPoint({-2.4f, 1.5f, 1.0f})));
    EXPECT_GT(red.r, 150) << "red box";
    EXPECT_GT(red.r, red.g * 2) << "red box";
    EXPECT_GT(red.r, red.b * 2) << "red box";
    // Its shadow darkens the grass behind it, away from the sun.
    const Pixel lit = At(Vec2(cam->WorldToScreenPoint({-6.5f, 0.0f, 1.0f})));
    const Vec3 sunDir = s.Find("Sun")->transform().forward();
    // The sun's direction is flattened onto the ground and normalised again, so the sample lies
    // exactly 1.6 units from the middle of the box's base, however steep the light is.
    const Vec3 shadowAt = Vec3(-2.4f, 0.0f, 1.0f) + glm::normalize(Vec3(sunDir.x, 0, sunDir.z)) * 1.6f;
    const Pixel shade = At(Vec2(cam->WorldToScreenPoint(shadowAt)));
    // Compared with sunlit grass from the same frame instead of a fixed value, so a change in
    // overall brightness alone does not decide the result.
    EXPECT_LT(shade.g, lit.g - 25) << "no shadow behind the red box";

    const Pixel play = At(CenterOf(s, "Canvas/Panel/Play") + Vec2(60, 0));
    EXPECT_GT(play.r, 200) << "play button";
    EXPECT_GT(play.g, 110) << "play button";
    EXPECT_LT(play.g, 190) << "play button";
    EXPECT_LT(play.b, 80) << "play button";

    // The locked button shows its disabled look: the blue is washed out.
    const Pixel locked = At(CenterOf(s, "Canvas/Panel/Locked") + Vec2(50, 0));
    EXPECT_LT(locked.b - locked.r, 80) << "locked button";

    // Slider at 3 of 5: green up to 60 %, grey after.
    const Rect track = ScreenRectOf(s, "Canvas/Panel/Quality");
    // The samples at 30 % and 85 % keep well away from the 60 % mark, where the colour changes.
    const Pixel fill = At(track.xMin() + track.width * 0.3f, track.center().y);
    EXPECT_GT(fill.g, fill.r + 50) << "slider fill";
    const Pixel rest = At(track.xMin() + track.width * 0.85f, track.center().y);
    EXPECT_LT(std::abs(rest.r - rest.b), 20) << "slider track";
    EXPECT_GT(rest.r, 170) << "slider track";

    // The coin icon keeps its own gold colour.
    const Pixel coin = At(CenterOf(s, "Canvas/TopBar/CoinIcon"));
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 120);
    EXPECT_LT(coin.b, 90);
}

TEST_F(ShowcaseTest, SizeTagDrawsLargerLetters) {
    const int small = InkHeight(ScreenRectOf(scene(), "Canvas/Panel/SizeSmall"));
    const int big = InkHeight(ScreenRectOf(scene(), "Canvas/Panel/SizeBig"));
    // The lower bound also catches missing text: with no ink at all both heights would be 0 and
    // the ratio below would pass.
    EXPECT_GE(small, 15);
    // Integer arithmetic: a small height of 15 asks for at least 25 rows.
    EXPECT_GE(big, small * 17 / 10) << "small " << small << " big " << big;
}

TEST_F(ShowcaseTest, InputScriptPressesOnlyTheInteractableButton) {
    int play = 0, locked = 0;
    Scene& s = scene();
    s.Find("Canvas/Panel/Play")->GetComponent<Button>()->onClick.AddListener([&] { ++play; });
    s.Find("Canvas/Panel/Locked")->GetComponent<Button>()->onClick.AddListener([&] { ++locked; });
    // Taps are in reference pixels from the top-left corner.
    auto tapAt = [](Vec2 screen) {
        return fmt::format("[{:.0f}, {:.0f}]", screen.x, 720.0f - screen.y);
    };
    const std::uint64_t f = Time::frameCount();
    const std::string text = fmt::format(
        "{{\"frame\": {}, \"click\": \"Canvas/Panel/Play\"}}\n"
        "{{\"frame\": {}, \"click\": \"Canvas/Panel/Locked\"}}\n"
        "{{\"frame\": {}, \"tap\": {}}}\n"
        "{{\"frame\": {}, \"tap\": {}}}\n",
        f + 1, f + 1, f + 2, tapAt(CenterOf(s, "Canvas/Panel/Play")), f + 3, tapAt(CenterOf(s, "Canvas/Panel/Locked")));
    std::string err;
    auto script = InputScript::Parse(text, "test", &err);
    ASSERT_TRUE(script) << err;
    InputScript::Install(std::move(*script));
    Engine::instance().RemoveModules();
    window_.reset();
    // Input first, then the window and the interface, as the game installs them.
    Engine::instance().AddModule(std::make_shared<InputModule>(false));
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    window_ = GlRenderer::Create(o);
    ASSERT_TRUE(window_);
    Engine::instance().AddModule(window_);
    Engine::instance().AddModule(std::make_shared<UiModule>());
    Step(5);
    InputScript::Uninstall();
    EXPECT_EQ(play, 2) << "the click and the tap";
    EXPECT_EQ(locked, 0);
}

TEST_F(ShowcaseTest, InstancedPlantsAreOneDrawCall) {
    const RenderStats& st = window_->lastFrameStats();
    // Ground, three boxes with their own materials, 192 plants sharing one.
    EXPECT_EQ(st.batches, 5);
    EXPECT_EQ(st.sceneDrawCalls, 5);
    // One ground, three boxes and 192 plants make 196 instances. Drawn one by one, they would need
    // as many draw calls instead of the five above.
    EXPECT_GE(st.instances, 196);
    EXPECT_GT(st.shadowDrawCalls, 0);
    EXPECT_GT(st.uiDrawCalls, 0);
}

TEST_F(ShowcaseTest, QualityLevelsChangeTheTargets) {
    for (int level = 0; level < QualitySettings::count(); ++level) {
        QualitySettings::SetQualityLevel(level);
        Step(1);
        const QualityLevel& q = QualitySettings::levels()[static_cast<size_t>(level)];
        const RenderStats& st = window_->lastFrameStats();
        SCOPED_TRACE(q.name);
        // Auto: the dynamic resolution keeps the view between the window's least scale and the
        // level's own.
        const float lo = std::min(q.renderScale, GlRenderer::MinViewScale(720));
        EXPECT_GE(st.viewWidth, static_cast<int>(std::lround(1280 * lo)));
        EXPECT_LE(st.viewWidth, static_cast<int>(std::lround(1280 * q.renderScale)));
        EXPECT_EQ(st.shadowMapSize, q.shadowMapSize);
        EXPECT_EQ(st.shadowDrawCalls > 0, q.shadowMapSize > 0);
        EXPECT_GE(st.msaaSamples, 1);
        EXPECT_LE(st.msaaSamples, q.msaaSamples);
        // The frame stays whole-window and drawn at every level.
        const Pixel sky = At(640, 720 - 130);
        EXPECT_GT(sky.b, sky.r + 25);
    }
}

TEST_F(ShowcaseTest, ThePlayersRenderScaleOverridesTheQualitysAndAutoGivesItBack) {
    QualitySettings::SetQualityLevel(3);
    for (float scale : {0.5f, 0.75f, 1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        QualitySettings::SetRenderScaleOverride(scale);
        Step(1);
        const int width = window_->lastFrameStats().viewWidth;
        if (scale > 0.0f) {
            EXPECT_EQ(width, static_cast<int>(std::lround(1280 * scale)));
        } else {  // Auto: within the dynamic resolution's limits at this size
            EXPECT_GE(width, static_cast<int>(std::lround(1280 * GlRenderer::MinViewScale(720))));
            EXPECT_LE(width, static_cast<int>(std::lround(1280 * QualitySettings::current().renderScale)));
        }
        int w = 0, h = 0;
        window_->ReadFrame(w, h);
        EXPECT_EQ(w, 1280) << "the frame stays the window's size";
    }
}

TEST(DefaultQuality, CpuRasterisersAndPhoneGpusStartCheaper) {
    struct Case {
        const char* renderer;
        int level;
    };
    // The AMD string contains LLVM as well, yet must get the full default, so that word alone must
    // not mark a renderer as a CPU rasteriser.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1}, {"softpipe", 1}, {"Google SwiftShader", 1},
        {"Mali-G52", 2}, {"Adreno (TM) 618", 2}, {"PowerVR Rogue GE8320", 2}, {"V3D 4.2", 2},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", QualitySettings::kDefaultLevel},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", QualitySettings::kDefaultLevel},
        {"", QualitySettings::kDefaultLevel},
    };
    for (const Case& c : cases) EXPECT_EQ(QualitySettings::DefaultFor(c.renderer), c.level) << c.renderer;
    // The saved setting is applied after the default and wins; Reset goes back to the build's.
    QualitySettings::UseDefaultFor("llvmpipe");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetQualityLevel(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    // Also leaves the global level as the build sets it for the tests that follow.
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
}

// A first start weighs the machine too: the same renderer gets a cheaper level where the
// window's pass is slow or a software rasteriser has many pixels per core, a dearer one where
// a software rasteriser has time and cores to spare.
TEST(DefaultQuality, TheWindowsPixelsTheCoresAndAMeasuredPassMoveIt) {
    struct Case {
        const char* what;
        QualitySettings::Machine m;
        int level;
    };
    const Case cases[] = {
        {"not measured: the renderer's level", {"llvmpipe (LLVM 15.0.6, 256 bits)", 0, 0, 0.0}, 1},
        {"a phone's screen on four cores", {"llvmpipe (LLVM 15.0.6, 256 bits)", 2400 * 1080, 4, 2.0}, 0},
        {"a slow pass at a small size", {"llvmpipe (LLVM 15.0.6, 256 bits)", 1280 * 720, 4, 5.0}, 0},
        {"a desktop window on four cores", {"llvmpipe (LLVM 15.0.6, 256 bits)", 1280 * 720, 4, 1.5}, 0},
        {"a fast pass on four cores", {"llvmpipe (LLVM 15.0.6, 256 bits)", 1280 * 720, 4, 1.0}, 1},
        {"a fast pass on few cores stays", {"llvmpipe (LLVM 15.0.6, 256 bits)", 1280 * 720, 4, 0.5}, 1},
        {"a desktop window on many cores", {"llvmpipe (LLVM 15.0.6, 256 bits)", 1280 * 720, 15, 0.5}, 2},
        {"a phone GPU with a fast pass", {"Mali-G52", 2400 * 1080, 8, 0.5}, 2},
        {"a phone GPU too slow for its screen", {"Adreno (TM) 618", 2400 * 1080, 8, 5.0}, 1},
        {"a desktop GPU", {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 2560 * 1440, 16, 0.05}, QualitySettings::kDefaultLevel},
        {"never below the cheapest", {"softpipe", 3840 * 2160, 1, 40.0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(QualitySettings::DefaultFor(c.m), c.level) << c.what;
}

// Where a quality spreads its shadow map over frames, each frame draws a part of the casters
// and every caster is drawn once over the frames of one map; no frame draws them all.
TEST_F(WindowTest, ASpreadShadowMapIsDrawnAPartAFrame) {
    constexpr int kCasters = 12;
    Load([](Scene& s) {
        SceneObject* cam = s.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform().setPosition({0, 12, -18});
        cam->transform().LookAt({0, 0, 6});
        s.CreateObject("Sun")->AddComponent<Light>()->transform().setEulerAngles({50, -30, 0});
        auto mat = Material::Create("Crate", Color(0.7f, 0.5f, 0.3f));
        for (int i = 0; i < kCasters; ++i) {  // a mesh each: a batch each
            SceneObject* o = s.CreateObject("Crate");
            o->transform().setPosition({static_cast<float>(i % 4) * 3 - 4.5f, 0.5f, static_cast<float>(i / 4) * 3});
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = MeshBuilder::Box(Vec3(1.0f + 0.05f * static_cast<float>(i)));
            r->setSharedMaterial(mat);
        }
    }, "Crates");
    struct Case {
        int level;
        int largestShare;  // of the casters, in any one frame
    };
    for (const Case c : {Case{1, kCasters / 3 + 1}, Case{2, kCasters / 2 + 1}, Case{3, kCasters}}) {
        QualitySettings::SetQualityLevel(c.level);
        const int every = QualitySettings::current().shadowEvery;
        SCOPED_TRACE(QualitySettings::current().name);
        Step(1);  // a new quality draws its first map whole
        ASSERT_EQ(window_->lastFrameStats().shadowDrawCalls, kCasters);
        int sum = 0, most = 0;
        for (int f = 0; f < 3 * every; ++f) {
            Step(1);
            const int n = window_->lastFrameStats().shadowDrawCalls;
            sum += n;
            most = std::max(most, n);
        }
        EXPECT_EQ(sum, 3 * kCasters) << "three maps, each caster once in each";
        EXPECT_LE(most, c.largestShare);
    }
}

// The shaders must get through in both dialects, so an edit that suits desktop GLSL alone fails
// here.
TEST_F(ShowcaseTest, ShadersCompileAsGlslEs3) {
    EXPECT_TRUE(window_->CheckShaders(gl::ShaderDialect::Glsl300Es));
    EXPECT_TRUE(window_->CheckShaders(gl::ShaderDialect::Glsl330Core));
}

TEST_F(ShowcaseTest, ResizedWindowScalesTheInterface) {
    window_->SetWindowSize(960, 540);
    Step(2);
    ASSERT_EQ(Screen::width(), 960);
    ASSERT_EQ(Screen::height(), 540);
    int w = 0, h = 0;
    window_->ReadFrame(w, h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    // The 1280x720 layout scaled by 0.75: the button sits at 3/4 of its old place.
    const Vec2 c = CenterOf(scene(), "Canvas/Panel/Play");
    // The button's centre is at (540, 160) in the full layout, so it is expected at (405, 120)
    // here.
    EXPECT_NEAR(c.x, (640 - 100) * 0.75f, 1.0f);
    EXPECT_NEAR(c.y, (180 - 20) * 0.75f, 1.0f);
    // 45 is the 60 pixel offset of the full-size test, scaled by the same 0.75.
    const Pixel play = At(c + Vec2(45, 0));
    EXPECT_GT(play.r, 200);
    EXPECT_LT(play.b, 80);
    window_->SetWindowSize(1280, 720);
}

// A texture edited in parts reaches the screen in parts: two edits between frames, then more
// edits than the texture remembers (sent whole), each shows exactly where its pixels are.
TEST_F(WindowTest, TextureEditsInPartsShowWhereTheyWereMade) {
    const TexturePtr tex = std::make_shared<Texture2D>(64, 32, TextureFormat::RGBA8, false);
    // Point filtering keeps neighbouring texels from blending, so one screen pixel shows the
    // colour of one texel.
    tex->filterMode = FilterMode::Point;
    // Writes the block into the texture and then applies that rectangle alone, so an edit sent to
    // the wrong place shows up as a wrong texel.
    auto paint = [&](int x0, int y0, int w, int h, const Color& c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) tex->SetPixel(x, y, c);
        tex->ApplyRegion({x0, y0, w, h});
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, kRed);
    tex->Apply();
    Load([&](Scene& s) {
        SceneObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // 512x256 for a 64x32 texture makes each texel 8x8 pixels at the reference size.
        SceneObject* o = UiObject(s, "Picture", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {512, 256});
        o->AddComponent<Image>()->sprite = Sprite::Create(tex);
    });
    Step(2);
    const Rect r = ScreenRectOf(scene(), "Canvas/Picture");
    // The screen pixel showing texel (x, y), row 0 at the bottom as on screen.
    auto texel = [&](int x, int y) {
        // The added half aims at the middle of the texel: texel 4 is read 36 pixels from the left
        // edge, clear of its borders.
        return At(static_cast<int>(r.xMin() + (static_cast<float>(x) + 0.5f) * r.width / 64.0f),
                 static_cast<int>(r.yMin() + (static_cast<float>(y) + 0.5f) * r.height / 32.0f));
    };
    auto near = [](Pixel p, const Color& c) {
        // Colour channels run from 0 to 1 and pixels from 0 to 255. A green of 0.8 becomes 204,
        // and readings from 165 to 243 pass.
        return std::abs(p.r - c.r * 255) < 40 && std::abs(p.g - c.g * 255) < 40 && std::abs(p.b - c.b * 255) < 40;
    };
    // Checks the untouched picture first, so the red expected around the edits later is known to
    // have been on screen.
    ASSERT_TRUE(near(texel(30, 16), kRed));

    const Color green(0.1f, 0.8f, 0.2f), blue(0.1f, 0.2f, 0.9f), white = Color::white();
    // No frame runs between these two edits, so both regions are waiting when the next one is
    // drawn.
    paint(4, 2, 8, 8, green);
    paint(40, 20, 20, 10, blue);
    Step(1);
    // Takes opposite corners of each block and texels just outside. Green covers x 4 to 11 and y 2
    // to 9, so (11, 9) is green while (12, 10) and (3, 2) stay red.
    struct Case {
        int x, y;
        Color want;
    } afterTwo[] = {{4, 2, green}, {11, 9, green}, {40, 20, blue}, {59, 29, blue}, {12, 10, kRed}, {30, 16, kRed},
                    {3, 2, kRed},  {60, 29, kRed}, {0, 31, kRed}};
    for (const Case& c : afterTwo)
        EXPECT_TRUE(near(texel(c.x, c.y), c.want)) << "texel " << c.x << "," << c.y << " after two edits";

    // The blocks lie side by side over x 0 to 39 in the two top rows, clear of the green and blue
    // ones.
    for (int i = 0; i < 20; ++i) paint(2 * i, 30, 2, 2, white);
    Step(1);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(near(texel(2 * i + 1, 31), white)) << "edit " << i << " of twenty";
    // Texel 41 lies just beyond the twenty edits, and the green block is from the frame before:
    // sending the texture whole must keep both.
    EXPECT_TRUE(near(texel(41, 31), kRed));
    EXPECT_TRUE(near(texel(5, 3), green));
}

}  // namespace
}  // namespace hm::test

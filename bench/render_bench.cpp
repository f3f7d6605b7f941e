// Frame time of the window backend at 1280x720: an empty frame (sky only) against a field of
// 5,000 crop plants drawn instanced, at a few quality levels, with the draw calls per frame.
// Runs under Xvfb, or with SDL's offscreen driver when there is no display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <spdlog/spdlog.h>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/UiModule.h"

namespace {

using namespace hm;

void BuildBase(Scene& s) {
    SceneObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->fieldOfView = 55.0f;
    cam->transform().setPosition({0, 14, -22});
    cam->transform().LookAt({0, 0, 18});
    SceneObject* sun = s.CreateObject("Sun");
    sun->AddComponent<Light>();
    sun->transform().setEulerAngles({50, -30, 0});
}

// A low-poly corn plant as a phone game draws one: a square stalk and crossed leaf cards
// (40 vertices); the detailed one adds round stalk, leaves and cob (104 vertices).
MeshPtr PlantMesh(bool detailed) {
    ModelBuilder mb;
    if (detailed) {
        mb.AddCylinder({0, 0.6f, 0}, 0.03f, 1.2f, Color::Hex(0x6E9B3A), 0, Vec3(0), 6);
        mb.AddBox({0.15f, 0.7f, 0}, {0.3f, 0.02f, 0.08f}, Color::Hex(0x7FB347), 0, {0, 0, 25});
        mb.AddBox({-0.15f, 0.9f, 0}, {0.3f, 0.02f, 0.08f}, Color::Hex(0x7FB347), 0, {0, 0, -25});
        mb.AddCylinder({0.05f, 1.0f, 0}, 0.05f, 0.22f, Color::Hex(0xE9C46A), 0, Vec3(0), 6);
    } else {
        mb.AddBox({0, 0.6f, 0}, {0.05f, 1.2f, 0.05f}, Color::Hex(0x6E9B3A));
        mb.Add(*MeshBuilder::Cross(0.7f, 0.9f, 2), Trs({0, 0.35f, 0}), Color::Hex(0x7FB347));
    }
    return mb.Build(detailed ? "Corn detailed" : "Corn");
}

void BuildField(Scene& s, bool detailed) {
    BuildBase(s);
    SceneObject* ground = s.CreateObject("Ground");
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = MeshBuilder::Plane(400, 400, 4, 4);
    g->setSharedMaterial(Material::Create("Soil", Color(0.45f, 0.36f, 0.24f)));
    g->castShadows = false;
    // 5,000 plants in rows of 100.
    auto mesh = PlantMesh(detailed);
    auto mat = Material::Create("Corn", Color::white());
    for (int i = 0; i < 5000; ++i) {
        SceneObject* p = s.CreateObject("Plant");
        auto* r = p->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->setSharedMaterial(mat);
        p->transform().setPosition({(i % 100) * 0.6f - 30.0f, 0, (i / 100) * 0.8f});
        p->transform().setEulerAngles({0, static_cast<float>((i * 37) % 360), 0});
    }
}

std::shared_ptr<GlRenderer> OpenWindow() {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions o;
    o.vsync = false;
    o.hidden = true;
    return GlRenderer::Create(o);
}

void RunFrames(benchmark::State& state, void (*build)(Scene&)) {
    Engine& e = Engine::instance();
    e.RemoveModules();  // closes the previous run's window
    auto window = OpenWindow();
    if (!window) {
        state.SkipWithError("no display and no offscreen video driver");
        return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    SceneManager::Shutdown();
    SceneManager::ClearRegistry();
    SceneManager::Register("Bench", build);
    SceneManager::LoadImmediately("Bench");
    e.AddModule(window);
    e.AddModule(std::make_shared<UiModule>());  // the interface's share of a frame, as in the game
    for (int i = 0; i < 5; ++i) e.Frame(1.0f / 60.0f);  // uploads and first-use costs
    window->Finish();
    for (auto _ : state) {
        e.Frame(1.0f / 60.0f);
        window->Finish();  // the GPU's share of the frame counts
    }
    const RenderStats& st = window->lastFrameStats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["scene_draws"] = st.sceneDrawCalls;
    state.counters["shadow_draws"] = st.shadowDrawCalls;
    state.counters["instances"] = static_cast<double>(st.instances);
    state.counters["triangles"] = static_cast<double>(st.triangles);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(QualitySettings::current().name);
    SceneManager::Shutdown();
}

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, BuildBase); }
void BM_Plants5000(benchmark::State& state) { RunFrames(state, [](Scene& s) { BuildField(s, false); }); }
void BM_Plants5000Detailed(benchmark::State& state) { RunFrames(state, [](Scene& s) { BuildField(s, true); }); }

BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(QualitySettings::kDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Plants5000)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Plants5000Detailed)->Arg(QualitySettings::kDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    spdlog::set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the window while GL is still there.
    hm::Engine::instance().RemoveModules();
    return 0;
}

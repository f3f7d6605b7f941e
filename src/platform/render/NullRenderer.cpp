#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTree.h"

namespace hm {

void NullRenderer::BeginFrame() {
    EventSystem::InstallClickHandler();
    if (Scene* s = SceneManager::GetActiveScene()) {
        UiLayout::UpdateIfStale(*s);
        EventSystem::Process(*s);
    }
}

void NullRenderer::Render(Scene& scene) {
    UiLayout::Update(scene);  // what a window would draw: the scene dump and the next hit tests see it
    stats_ = RenderStats{};
    if (auto* w = scene.findSystem<RenderWorld>()) stats_.cameras = static_cast<int>(w->cameras().size());
}

}  // namespace hm

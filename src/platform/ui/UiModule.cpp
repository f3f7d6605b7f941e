#include "platform/ui/UiModule.h"

#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTree.h"

namespace hm {

void UiModule::BeginFrame() {
    EventSystem::InstallClickHandler();
    if (Scene* s = SceneManager::GetActiveScene()) {
        UiLayout::UpdateIfStale(*s);
        EventSystem::Process(*s);
    }
}

// A window has laid the interface out to draw it and nothing has moved since: this costs it a
// look at the canvases. Headless, this is the frame's layout.
void UiModule::Render(Scene& scene) { UiLayout::Update(scene); }

}  // namespace hm

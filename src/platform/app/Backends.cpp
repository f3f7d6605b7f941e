#include "platform/app/App.h"
#include "platform/engine/Engine.h"

#include <cstdlib>
#include <spdlog/spdlog.h>
#include <string>

#include "platform/app/WindowMemory.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/InputModule.h"
#include "platform/render/GlRenderer.h"
#include "platform/services/AdService.h"
#include "platform/services/HouseAds.h"
#include "platform/services/LocalDate.h"
#include "platform/services/NoticeToast.h"
#include "platform/services/OsServices.h"
#include "platform/services/ServiceSettings.h"
#include "platform/ui/UiModule.h"

namespace hm {

// Modules run their BeginFrame and Render in the order added here: input first (it starts the
// frame's input state), then the renderer (a window pumps SDL events into input), then the
// interface (it hit-tests the frame's pointer events, and lays out what was drawn), then audio.
// Headless runs add no window; missing modules are the null backends.
void InstallBackends(const CommandLine& options) {
    // Input first: it starts each frame's input state and plays the input script.
    Engine::instance().AddModule(std::make_shared<InputModule>(!options.headless));

    // The renderer next: a window pumps SDL events into input. Headless, the null renderer
    // draws nothing.
    if (options.headless) {
        Engine::instance().AddModule(std::make_shared<NullRenderer>());
        Engine::instance().AddModule(std::make_shared<UiModule>());
    } else {
        WindowOptions window;
        const char* gles = std::getenv("HM_GLES");
        window.gles = options.gles || (gles && std::string(gles) == "1");
        window.keepFrames = !options.screenshot.empty();  // the screenshot at exit reads the last one
        WindowMemory::Restore(window);
        if (auto r = GlRenderer::Create(window)) {
            Engine::instance().AddModule(r);
            Engine::instance().AddModule(std::make_shared<UiModule>());
            Engine::instance().AddModule(std::make_shared<WindowMemory>());
        } else {
            spdlog::error("no window: stopping");
            Engine::instance().RequestQuit();
        }
    }

    // Outside services: headless, nothing leaves the program (no browser, no share service).
    OsServices::Install(options.headless ? std::make_unique<NullOsBackend>() : MakeSystemOsBackend());
    // House ads and notices are drawn in a window; headless ads are only recorded.
    if (!options.headless) {
        auto ads = std::make_shared<HouseAds>();
        Engine::instance().AddModule(ads);
        AdService::instance().SetPresenter(ads->MakePresenter());
        auto notices = std::make_shared<NoticeToast>();
        Engine::instance().AddModule(notices);
        OsServices::SetNoticeHandler(notices->Handler());
    }
    const auto today = LocalDate::Today();
    spdlog::info("services: app {}, house ads {}, local date {} (day {} of the year{})",
                 ServiceSettings::Current().appId, AdService::instance().enabled() ? "on" : "off",
                 LocalDate::Format(today), LocalDate::DayOfYear(today),
                 LocalDate::overrideDate() ? ", from --today" : "");

    // Audio last; headless gets the null backend.
    Engine::instance().AddModule(std::make_shared<AudioModule>(AudioModule::Options{options.headless, {}}));
}

}  // namespace hm

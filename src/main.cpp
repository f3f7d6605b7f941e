// harrowmere: the game in a window, or headless for tests and benchmarks.
#include <algorithm>
#include <iostream>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "autopilot/Autopilot.h"
#include "loaders/AutopilotTuning.h"
#include "loaders/CropPalette.h"
#include "loaders/LevelData.h"
#include "farming/scripts/LevelScripts.h"
#include "core/SceneNames.h"
#include "screens/Scenes.h"
#include "assets/Sounds.h"
#include "assets/Vehicles.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "platform/app/App.h"
#include "platform/audio/AudioModule.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/input/InputScript.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/render/GlRenderer.h"
#include "platform/services/AdService.h"
#include "platform/services/LocalDate.h"
#include "platform/services/ServiceSettings.h"
#include "platform/time/Time.h"
#include "services/FocusPause.h"
#include "services/SettingPanel.h"

int main(int argc, char** argv) {
    using namespace hm;
    content::RegisterScenes();
    ParseResult parsed = ParseCommandLine(argc, argv, {content::SceneNames(), scenes::Game, scenes::Practice});
    if (!parsed.options) {
        if (!parsed.error.empty()) std::cerr << parsed.error << '\n';
        std::cout << parsed.output;
        return parsed.exitCode;
    }
    const CommandLine& o = *parsed.options;

    // A screenshot needs the window; without a display the game cannot start in one.
    if (o.headless && !o.screenshot.empty()) {
        std::cerr << "harrowmere: --screenshot needs the window; run without --headless (xvfb-run works)\n";
        return 2;
    }
    if (!o.headless) {
        if (std::string why; !GlRenderer::ProbeDisplay(&why)) {
            std::cerr << "harrowmere: cannot open a window (" << why << "); run with --headless or under xvfb-run\n";
            return 2;
        }
    }

    if (!o.today.empty()) LocalDate::SetOverride({o.todayYear, o.todayMonth, o.todayDay});
    // Page addresses and the app identifier: the game never starts on half-read settings.
    if (const std::string err = ServiceSettings::LoadDefault(); !err.empty()) {
        std::cerr << "harrowmere: " << err << '\n';
        return 2;
    }

    // Vehicle tuning and the input script are read whole before anything starts.
    if (std::string err; !content::LoadVehicleTuning(&err)) {
        std::cerr << "harrowmere: " << err << '\n';
        return 2;
    }
    if (std::string err; !AutopilotTuning::LoadDefault(&err)) {
        std::cerr << "harrowmere: " << err << '\n';
        return 2;
    }
    if (!o.inputScript.empty()) {
        std::string err;
        auto script = InputScript::Load(o.inputScript, &err);
        if (!script) {
            std::cerr << "harrowmere: " << err << '\n';
            return 2;
        }
        InputScript::Install(std::move(*script));
    }
    if (!o.recordInput.empty()) {
        if (std::string err; !InputRecording::Start(o.recordInput, &err)) {
            std::cerr << "harrowmere: --record-input: " << err << '\n';
            return 2;
        }
    }

    if (std::string err; !content::LevelData::LoadDefault(&err)) {
        std::cerr << "harrowmere: " << err << '\n';
        return 2;
    }
    if (std::string err; !content::CropPalettes::LoadDefault(&err)) {
        std::cerr << "harrowmere: " << err << '\n';
        return 2;
    }

    content::launchLevel = o.level.value_or(-1);
    if (o.level) GameManager::levels = *o.level;
    Autopilot::fromStart = o.autopilot;
    FocusPause::Install();
    AppHooks hooks;
    hooks.fillReport = [](nlohmann::json& j) {
        Scene* s = SceneManager::GetActiveScene();
        // The practice farm is no campaign level: it reports how it runs, under no level index.
        const content::SceneEntry* entry = s ? content::FindScene(s->name()) : nullptr;
        if (entry && entry->plays) {
            if (s->name() == scenes::Game) j["level"] = GameManager::levels;
            j["outcome"] = LeveLManager::Outcome();
            for (LevelScriptBase* l : s->FindObjectsOfType<LevelScriptBase>()) j["objectives_met"] = l->objectivesMet();
            // The level clock as the player saw it: its limit and the seconds left on it.
            if (LeveLManager* lm = LeveLManager::instance()) {
                j["time_limit"] = lm->timeLimit();
                j["time_left"] = lm->timeLeft();
            }
        }
    };
    hooks.levelEnded = [] { return std::string(LeveLManager::Outcome()) != "running"; };
    // With a sound device, the vehicle loops and the music are made on a worker while the
    // first scene is set up, so no first play waits on them; with none (and headless) they
    // are never made.
    std::thread music;
    // The player's settings from the last run, before the first scene is built.
    hooks.beforeStart = [&music](const CommandLine& c) {
        SettingPanel::ApplySaved();
        if (auto* audio = Engine::instance().module<AudioModule>(); audio && audio->audible())
            music = std::thread([clips = std::vector{content::sounds::EngineLoop(), content::sounds::WorkingLoop(),
                                                     content::sounds::BackgroundMusic()}] {
                for (const auto& clip : clips)
                    if (clip) clip->Make();
            });
        // A level started from the command line skips the main menu, which starts the ad
        // service: start it here so the level's ends show their interstitials as in play.
        if (c.level) AdService::instance().Initialize();
    };
    int exitCode = RunApp(o, hooks);
    if (music.joinable()) music.join();
    if (std::string err; !InputRecording::Stop(&err)) {
        std::cerr << "harrowmere: --record-input: " << err << '\n';
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

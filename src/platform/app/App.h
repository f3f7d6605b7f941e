#pragma once
// The program around the frame loop: data dir, logging, saved progress, backends, the start
// scene, and what is written at exit (report, scene dump, screenshot).
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/app/CommandLine.h"
#include "platform/engine/DataDir.h"

namespace hm {

class Scene;

struct AppHooks {
    // Adds the game's fields to the report (level, outcome, objectives_met, ...).
    std::function<void(nlohmann::json&)> fillReport;
    // True once the running level has completed or failed (--until-level-end).
    std::function<bool()> levelEnded;
    // Runs after the platform is up and before the first scene loads.
    std::function<void(const CommandLine&)> beforeStart;
};

// Sets up logging to stderr and <dataDir>/harrowmere.log.
void SetupLogging(const std::filesystem::path& dataDir);

// Runs the game as the command line says; returns the process exit code.
int RunApp(const CommandLine& options, const AppHooks& hooks);

// The report object for the current state (also used by tests).
nlohmann::json BuildReport(const AppHooks& hooks);
// The loaded scene as JSON: {"scene", "frame", "objects": [...]}.
nlohmann::json DumpScene(const Scene& scene);

// Backends for a window run or a headless run; each platform area adds its own here.
void InstallBackends(const CommandLine& options);

}  // namespace hm

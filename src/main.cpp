// harrowmere: the game in a window, or headless for tests and benchmarks.
#include <iostream>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    using namespace hm;
    content::RegisterScenes();
    ParseResult parsed = ParseCommandLine(argc, argv, content::SceneNames());
    if (!parsed.options) {
        if (!parsed.error.empty()) std::cerr << parsed.error << '\n';
        std::cout << parsed.output;
        return parsed.exitCode;
    }
    const CommandLine& o = *parsed.options;

    // Options whose part of the game is not in this build yet.
    struct Pending {
        bool used;
        const char* what;
    };
    const Pending pending[] = {
        {o.autopilot, "--autopilot: the autopilot is not in this build yet"},
        {o.untilLevelEnd, "--until-level-end: levels do not end in this build yet"},
        {!o.inputScript.empty(), "--input-script: scripted input is not in this build yet"},
        {!o.screenshot.empty(), "--screenshot: rendering is not in this build yet"},
        {!o.today.empty(), "--today: the daily reward is not in this build yet"},
    };
    for (auto& p : pending)
        if (p.used) {
            std::cerr << "harrowmere: " << p.what << '\n';
            return 2;
        }
    if (!o.headless) {
        std::cerr << "harrowmere: the window is not in this build yet; run with --headless\n";
        return 2;
    }

    content::launchLevel = o.level.value_or(-1);
    AppHooks hooks;
    hooks.fillReport = [](nlohmann::json& j) {
        if (content::launchLevel >= 0) j["level"] = content::launchLevel;
    };
    return RunApp(o, hooks);
}

#pragma once
// The harrowmere command line, parsed and validated in one place.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hm {

struct CommandLine {
    bool headless = false;
    bool gles = false;  // an OpenGL ES 3.0 context, as phones have (also HM_GLES=1)
    std::string scene;        // empty: the first scene of the build
    std::optional<int> level;  // 0 to 21
    bool autopilot = false;
    double fixedStep = 0.0;    // 0: headless 1/60, window measured
    long long maxFrames = -1;
    bool untilLevelEnd = false;
    std::filesystem::path dataDir;  // empty: the default data dir
    std::filesystem::path inputScript;
    std::filesystem::path recordInput;  // write what the player did as an input script
    std::filesystem::path screenshot;
    std::filesystem::path dumpScene;
    std::string report;  // "-" for stdout
    std::string today;   // YYYY-MM-DD
    int todayYear = 0, todayMonth = 0, todayDay = 0;
};

struct ParseResult {
    std::optional<CommandLine> options;  // empty: exit with `exitCode` after printing `output`
    int exitCode = 0;
    std::string output;      // help or version text for stdout
    std::string error;       // one line for stderr
};

// The scenes of the build, for validating --scene: all of them, the one --level starts, and the
// one beside it where the autopilot may also drive (the game's own names, from its scene table).
struct SceneChoices {
    std::vector<std::string> names;
    std::string levelScene;
    std::string freeDriveScene;
};

ParseResult ParseCommandLine(int argc, const char* const* argv, const SceneChoices& scenes);

// Where saved progress, analytics and logs live: --data-dir, else $XDG_DATA_HOME/harrowmere,
// else ~/.local/share/harrowmere, else the folder SDL gives the app for its own files (a phone's
// private storage, where neither variable is set), else harrowmere-data in the working dir.
std::filesystem::path DefaultDataDir();
// The same choice from `env` (getenv's contract) and `prefPath` (SDL_GetPrefPath's folder, none
// where SDL cannot give one).
std::filesystem::path DefaultDataDir(const std::function<const char*(const char*)>& env,
                                     const std::function<std::optional<std::filesystem::path>()>& prefPath);

// Path checks for the options; empty when fine, else the reason. An input must be a readable
// regular file; an output an existing regular file or a new one, in an existing folder that
// takes new files; a data dir anything but a file.
std::string CheckInputPath(const std::filesystem::path& p);
std::string CheckOutputPath(const std::filesystem::path& p);
std::string CheckDirectoryPath(const std::filesystem::path& p);

}  // namespace hm

/*
 * Turns argv into checked options or a reason to exit. ParseCommandLine lets CLI11 collect the
 * values, mostly as plain text, then checks them in turn and stops at the first mistake.
 * wholeNumber reads the numbers, and the path checks look at the file system without creating or
 * opening anything, returning an empty string when the path will do. DefaultDataDir serves a run
 * that names no data dir. The result's options are filled only after the checks have passed, so
 * their absence tells the caller to print and exit.
 */
#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>
#include <unistd.h>

#include "platform/services/LocalDate.h"

namespace hm {

namespace {

// A whole decimal number: no sign but a leading minus, no spaces, no hex, no "inf", nothing
// after it.
template <class T>
bool wholeNumber(const std::string& text, T& out) {
    // from_chars can read inf or nan as a double, so text that starts with a letter is turned away
    // here. A leading plus or space fails too, and empty text becomes a zero character that fails
    // the same test.
    const char first = text.empty() ? '\0' : text[0];
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '.')) return false;
    const char* end = text.data() + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(text.data(), end, out, std::chars_format::general);
    else
        r = std::from_chars(text.data(), end, out);
    // Both tests are needed: 12x parses as 12 and stops at the x, while a number too big for T
    // uses up its digits but sets an error. `out` may have been written even when this returns
    // false.
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// Takes the first usable source in order. With XDG_DATA_HOME=data and HOME=/home/a, the relative
// value is passed over and the result is /home/a/.local/share/harrowmere. An empty HOME counts as
// unset.
std::filesystem::path DefaultDataDir(const std::function<const char*(const char*)>& env,
                                     const std::function<std::optional<std::filesystem::path>()>& prefPath) {
    // The XDG rules: a relative path in the variable is invalid and is ignored.
    if (const char* xdg = env("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "harrowmere";
    if (const char* home = env("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "harrowmere";
    if (auto pref = prefPath(); pref && !pref->empty()) {
        std::string dir = pref->string();  // SDL ends it with a separator
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // Here /p/harrowmere/ has become /p/harrowmere; the size test above keeps a bare / from
        // being stripped to nothing.
        return dir;
    }
    return std::filesystem::current_path() / "harrowmere-data";
}

std::filesystem::path DefaultDataDir() {
    // SDL_GetPrefPath creates the folder it returns, so it sits behind a function that is called
    // only when neither variable is usable.
    return DefaultDataDir([](const char* name) { return std::getenv(name); },
                          []() -> std::optional<std::filesystem::path> {
                              // No organisation: the folder is named for the game alone.
                              char* p = SDL_GetPrefPath("", "harrowmere");
                              if (!p) return std::nullopt;
                              std::filesystem::path dir(p);
                              SDL_free(p);
                              return dir;
                          });
}

std::string CheckInputPath(const std::filesystem::path& p) {
    std::error_code ec;
    // The overload with an error code does not throw on a bad path. It follows links, so a link to
    // a readable regular file passes.
    const auto st = std::filesystem::status(p, ec);
    if (!std::filesystem::exists(st)) return p.string() + " does not exist";
    if (std::filesystem::is_directory(st)) return p.string() + " is a directory, not a file";
    if (!std::filesystem::is_regular_file(st)) return p.string() + " is not a regular file";
    if (::access(p.c_str(), R_OK) != 0) return "cannot read " + p.string();
    return {};
}

std::string CheckOutputPath(const std::filesystem::path& p) {
    std::error_code ec;
    const auto st = std::filesystem::status(p, ec);
    // A missing target is fine, and one that exists must be a writable regular file. The folder is
    // checked in both cases, because the rename replaces the directory entry even when the file is
    // already there.
    if (std::filesystem::exists(st)) {
        if (std::filesystem::is_directory(st)) return p.string() + " is a directory, not a file";
        if (!std::filesystem::is_regular_file(st)) return p.string() + " is not a regular file";
        if (::access(p.c_str(), W_OK) != 0) return "cannot write " + p.string();
    }
    // Outputs are written beside the target and renamed over it: the folder must take a file.
    const auto dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    // A bare name such as out.json has no parent, so the current folder is the one checked.
    if (!std::filesystem::is_directory(dir, ec)) return "the folder " + dir.string() + " does not exist";
    if (::access(dir.c_str(), W_OK) != 0) return "cannot create a file in " + dir.string();
    return {};
}

std::string CheckDirectoryPath(const std::filesystem::path& p) {
    std::error_code ec;
    const auto st = std::filesystem::status(p, ec);
    // A folder that does not exist yet passes, since RunApp creates it.
    if (std::filesystem::exists(st) && !std::filesystem::is_directory(st)) return p.string() + " is not a directory";
    return {};
}

ParseResult ParseCommandLine(int argc, const char* const* argv, const SceneChoices& scenes) {
    const std::vector<std::string>& sceneNames = scenes.names;
    ParseResult r;
    CommandLine o;
    CLI::App app{"Harrowmere: a farming game. Drive the tractor and the harvesters, work the fields, finish the "
                 "campaign.",
                 "harrowmere"};
    app.set_version_flag("--version", std::string("harrowmere ") + HM_VERSION);
    std::string sceneOpt, dataDir, inputScript, recordInput, screenshot, dump, report, today;
    // Numbers are read as text and checked whole here: CLI11 takes hex, and an empty value as 0.
    std::string levelText, stepText, framesText;
    app.add_flag("--headless", o.headless, "No window, no GL, no audio device; everything else real");
    app.add_flag("--gles", o.gles, "Draw through an OpenGL ES 3.0 context, as on a phone (or set HM_GLES=1)");
    // The returned option pointer is kept because testing it tells whether the flag was given,
    // which sets --scene with an empty value apart from no --scene at all.
    auto* sceneFlag = app.add_option("--scene", sceneOpt, "Start in this scene instead of the splash scene");
    auto* levelFlag = app.add_option("--level", levelText, "Start the \"Game\" scene on this level index (0 to 21)");
    app.add_flag("--autopilot", o.autopilot, "The built-in driver plays the level");
    auto* stepFlag = app.add_option("--fixed-step", stepText, "Every frame advances this many seconds of real time");
    auto* framesFlag = app.add_option("--max-frames", framesText, "Stop after this many frames");
    app.add_flag("--until-level-end", o.untilLevelEnd, "Stop once the running level has completed or failed");
    auto* dataDirFlag = app.add_option("--data-dir", dataDir, "Where prefs.db, analytics.jsonl and logs live");
    auto* inputFlag = app.add_option("--input-script", inputScript, "Scripted input (JSON lines)");
    auto* recordFlag = app.add_option("--record-input", recordInput,
                                      "Write what the player did as an input script; replay it with the same "
                                      "--fixed-step (and --autopilot if the run had it)");
    auto* shotFlag = app.add_option("--screenshot", screenshot, "Write a PNG of the last rendered frame at exit");
    auto* dumpFlag = app.add_option("--dump-scene", dump, "At exit, write the loaded scene as JSON");
    auto* reportFlag = app.add_option("--report", report, "At exit, write a JSON report (- for stdout)");
    auto* todayFlag = app.add_option("--today", today, "The local date the daily reward sees (YYYY-MM-DD)");

    // Returns a copy of `r` with no options in it, so values already stored in `o` are dropped on
    // a mistake.
    auto fail = [&](const std::string& msg) {
        r.exitCode = 2;
        r.error = "harrowmere: " + msg;
        return r;
    };
    try {
        // Help and version requests are thrown as types derived from ParseError, so their handlers
        // must come before the general one or they would end as errors with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.output = app.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        r.output = std::string("harrowmere ") + HM_VERSION + "\n";
        return r;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        for (auto& ch : what)
            if (ch == '\n') ch = ' ';
        return fail(what + " (see --help)");
    }

    if (*sceneFlag) {
        bool known = false;
        for (auto& n : sceneNames) known = known || n == sceneOpt;
        if (!known) {
            std::string list;
            for (auto& n : sceneNames) list += (list.empty() ? "\"" : ", \"") + n + "\"";
            return fail("--scene: no scene named \"" + sceneOpt + "\" (scenes: " + list + ")");
        }
        o.scene = sceneOpt;
    }
    if (*levelFlag) {
        int level = -1;
        if (!wholeNumber(levelText, level) || level < 0 || level > 21)
            return fail("--level: \"" + levelText + "\" is not a level index (0 to 21)");
        // --scene may accompany --level only when it names the level scene, because the level
        // replaces o.scene below.
        if (*sceneFlag && sceneOpt != scenes.levelScene)
            return fail("--level starts the \"" + scenes.levelScene + "\" scene; it cannot go with --scene " + sceneOpt);
        o.level = level;
        o.scene = scenes.levelScene;
    }
    // The number is written straight into o.fixedStep and then tested: 0.02 and 1 pass, 0 and 1.5
    // fail. Without the flag the field keeps 0, which RunApp takes as a request for the default
    // step.
    if (*stepFlag && !(wholeNumber(stepText, o.fixedStep) && o.fixedStep > 0.0 && o.fixedStep <= 1.0))
        return fail("--fixed-step: \"" + stepText + "\" must be a number of seconds above 0 and at most 1");
    // The integer parse stops at the point in 10.5, which fails it. 0 is accepted, and a run
    // without the flag keeps -1.
    if (*framesFlag && !(wholeNumber(framesText, o.maxFrames) && o.maxFrames >= 0))
        return fail("--max-frames: \"" + framesText + "\" must be a whole number of 0 or more");
    // Paths: an empty value is a mistake, not "use the default".
    for (auto [flag, value, name] : {std::tuple{dataDirFlag, &dataDir, "--data-dir"}, {inputFlag, &inputScript, "--input-script"},
                                     {recordFlag, &recordInput, "--record-input"},
                                     {shotFlag, &screenshot, "--screenshot"}, {dumpFlag, &dump, "--dump-scene"},
                                     {reportFlag, &report, "--report"}})
        if (*flag && value->empty()) return fail(std::string(name) + ": needs a path, not an empty value");
    // Empty values were refused just above, so from here an empty string means the option was not
    // given.
    if (!dataDir.empty()) {
        if (std::string why = CheckDirectoryPath(dataDir); !why.empty()) return fail("--data-dir: " + why);
        o.dataDir = dataDir;
    }
    if (!inputScript.empty()) {
        // Only looked at here: the file is read once, whole, before the game starts.
        if (std::string why = CheckInputPath(inputScript); !why.empty()) return fail("--input-script: " + why);
        o.inputScript = inputScript;
    }
    if (!recordInput.empty()) {
        if (std::string why = CheckOutputPath(recordInput); !why.empty()) return fail("--record-input: " + why);
        // Absolute paths make in.jsonl and /w/in.jsonl compare equal when the working folder is
        // /w.
        if (!inputScript.empty() && std::filesystem::absolute(recordInput) == std::filesystem::absolute(inputScript))
            return fail("--record-input: the recording would overwrite the --input-script it plays");
        o.recordInput = recordInput;
    }
    if (!screenshot.empty()) {
        o.screenshot = screenshot;
        // The comparison is case-sensitive, so shot.PNG is refused.
        if (o.screenshot.extension() != ".png") return fail("--screenshot: " + screenshot + " must end in .png");
        if (std::string why = CheckOutputPath(screenshot); !why.empty()) return fail("--screenshot: " + why);
    }
    if (!dump.empty()) {
        if (std::string why = CheckOutputPath(dump); !why.empty()) return fail("--dump-scene: " + why);
        o.dumpScene = dump;
    }
    // A lone - means stdout and is not a path, so the file checks are skipped for it.
    if (!report.empty() && report != "-")
        if (std::string why = CheckOutputPath(report); !why.empty()) return fail("--report: " + why);
    o.report = report;
    if (*todayFlag) {
        static const std::regex form(R"(^(\d{4})-(\d{2})-(\d{2})$)");
        std::smatch m;
        if (!std::regex_match(today, m, form)) return fail("--today: \"" + today + "\" is not a date (YYYY-MM-DD)");
        // The pattern leaves at most four digits in a field, so stoi can neither overflow nor meet
        // text it cannot read.
        o.todayYear = std::stoi(m[1]);
        o.todayMonth = std::stoi(m[2]);
        o.todayDay = std::stoi(m[3]);
        // The month is tested before DaysInMonth is called, so that call gets 1 to 12. 2024-02-29
        // passes and 2023-02-29 is refused.
        if (o.todayYear < 1970 || o.todayMonth < 1 || o.todayMonth > 12 || o.todayDay < 1 ||
            o.todayDay > DaysInMonth(o.todayYear, o.todayMonth))
            return fail("--today: \"" + today + "\" is not a calendar date");
        o.today = today;
    }
    // Naming the level scene with --scene is enough here, even without a level index.
    if (o.untilLevelEnd && !o.level && o.scene != scenes.levelScene)
        return fail("--until-level-end needs a level to play (--level N)");
    // The practice farm is played like a level, with no end of its own.
    if (o.autopilot && !o.level && o.scene != scenes.levelScene && o.scene != scenes.freeDriveScene)
        return fail("--autopilot needs a level to play (--level N) or the practice farm (--scene " + scenes.freeDriveScene + ")");
    r.options = o;
    return r;
}

}  // namespace hm

// Where saves go when the command line names no dir: the XDG folder, the home folder, then the
// folder SDL gives the app (a phone's private storage), and the same rules for a folder that
// cannot be used, whichever gave it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/app/CommandLine.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

TEST(DefaultDataDir, TheFirstFolderThatIsThereWins) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::optional<std::string> pref;  // what SDL's pref path gives
        std::string want;                 // "" for the working dir's fallback
    };
    const Case kCases[] = {
        {"XDG first", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/p/harrowmere/", "/x/harrowmere"},
        {"an empty XDG is unset", {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/p/harrowmere/", "/h/.local/share/harrowmere"},
        {"a phone: SDL's folder", {}, "/data/user/0/farm.app/files/", "/data/user/0/farm.app/files"},
        {"empty HOME and XDG", {{"XDG_DATA_HOME", ""}, {"HOME", ""}}, "/p/harrowmere/", "/p/harrowmere"},
        {"no folder from SDL either", {}, std::nullopt, ""},
    };
    for (const Case& c : kCases) {
        bool askedSdl = false;
        const fs::path got = DefaultDataDir(
            [&](const char* name) -> const char* {
                auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
            },
            [&]() -> std::optional<fs::path> {
                askedSdl = true;
                if (!c.pref) return std::nullopt;
                return fs::path(*c.pref);
            });
        EXPECT_EQ(got, c.want.empty() ? fs::current_path() / "harrowmere-data" : fs::path(c.want)) << c.what;
        const bool varSet = (c.env.count("XDG_DATA_HOME") && !c.env.at("XDG_DATA_HOME").empty()) ||
                            (c.env.count("HOME") && !c.env.at("HOME").empty());
        EXPECT_EQ(askedSdl, !varSet) << c.what << ": SDL is asked only when neither variable names a folder";
    }
}

// The real program with neither variable set: SDL's pref path on this system (none on a desktop
// Linux without HOME) or the working dir's folder, and a folder it cannot make stops it with one line.
TEST(DefaultDataDir, TheGameRunsWithNeitherVariableAndRefusesAFolderItCannotMake) {
    const fs::path root = fs::temp_directory_path() / ("hm-nohome-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    auto run = [&](const fs::path& cwd) {
        return test::RunProcess("/usr/bin/env", {"-u", "HOME", "-u", "XDG_DATA_HOME", "-C", cwd.string(),
                                                 test::GameBinary(), "--headless", "--max-frames", "3", "--report", "-"});
    };
    auto r = run(root / "work");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["frames"], 3);
    const size_t at = r.err.find("(data dir ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const fs::path dir = r.err.substr(at + 10, r.err.find(')', at) - at - 10);
    EXPECT_TRUE(fs::exists(dir / "prefs.db")) << dir;

    // The same folder, but a file stands where it would be made: one line and exit code 2, as
    // for any data dir that cannot be made.
    const fs::path blocked = root / "blocked";
    fs::create_directories(blocked);
    const fs::path again = blocked / fs::relative(dir, root / "work");
    if (dir.string().rfind((root / "work").string(), 0) == 0) {  // the working dir's folder was used
        std::ofstream(again) << "not a folder";
        r = run(blocked);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("cannot create the data dir " + again.string()), std::string::npos) << r.err;
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace hm

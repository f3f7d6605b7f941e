// An installed copy: `cmake --install` into a temporary prefix, then the game plays a level from
// there with the data it finds beside itself, or at $HARROWMERE_DATA.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

TEST(Install, TheInstalledGamePlaysALevelWithItsOwnData) {
    const fs::path root = fs::temp_directory_path() / ("hm-install-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path prefix = root / "prefix";
    auto inst = test::RunProcess(HM_CMAKE, {"--install", HM_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(inst.exitCode, 0) << inst.out << inst.err;
    ASSERT_TRUE(fs::exists(prefix / "bin" / "harrowmere"));
    for (const auto& f : fs::directory_iterator(fs::path(HM_SOURCE_DIR) / "data"))
        ASSERT_TRUE(fs::exists(prefix / "share" / "harrowmere" / f.path().filename())) << f.path();

    // The tree moved elsewhere still finds its data: nothing points back at the build or the prefix.
    const fs::path moved = root / "moved";
    fs::rename(prefix, moved);
    const fs::path bin = moved / "bin" / "harrowmere";

    auto play = [&](const std::string& dataEnv) {
        fs::remove_all(root / "save");
        return test::RunProcess(bin.string(),
                                {"--headless", "--data-dir", (root / "save").string(), "--level", "10", "--autopilot",
                                 "--until-level-end", "--max-frames", "20000", "--report", "-"},
                                {"HARROWMERE_DATA=" + dataEnv});
    };
    auto r = play("");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["outcome"], "completed");

    // The installed data is the data it plays: a 2-second clock loses the level.
    const fs::path levels = moved / "share" / "harrowmere" / "levels.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(levels));
    j["levels"][10]["timeLimit"] = 2;
    std::ofstream(levels) << j.dump();
    r = play("");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["outcome"], "failed");

    // $HARROWMERE_DATA wins, and a bad file there stops the game with one line naming it.
    const fs::path other = root / "other";
    fs::copy(fs::path(HM_SOURCE_DIR) / "data", other);
    r = play(other.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["outcome"], "completed");
    j = nlohmann::json::parse(std::ifstream(other / "levels.json"));
    j["levels"][4]["zones"][0]["size"] = {0, 0, 0};
    std::ofstream(other / "levels.json") << j.dump();
    r = play(other.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find((other / "levels.json").string() + ": level 4: zones[0]: field \"size\""), std::string::npos)
        << r.err;
    fs::remove_all(root);
}

}  // namespace
}  // namespace hm

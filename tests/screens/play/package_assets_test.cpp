// A level played with every shipped file served through SDL_RWops from memory, the way a phone
// reads its package's assets: nothing of the game's data is opened as a plain file.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "autopilot/Autopilot.h"
#include "core/LeveLManager.h"
#include "platform/base/GameData.h"
#include "platform/files/Assets.h"
#include "platform/ui/Font.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

class PackageAssets : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // The package: every file of the game's data, read once into memory.
        for (const auto& e : fs::recursive_directory_iterator(GameDataDir())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            package_[fs::relative(e.path(), GameDataDir()).generic_string()] = s.str();
        }
        Assets::Use(MakeRwopsAssetReader(
            [this](const std::string& name) -> SDL_RWops* {
                opened_.insert(name);
                auto it = package_.find(name);
                if (it == package_.end()) {
                    SDL_SetError("not in the package");
                    return nullptr;
                }
                return SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
            },
            "test package"));
    }
    void TearDown() override {
        Autopilot::fromStart = false;
        Assets::Use(nullptr);
        GameSceneTest::TearDown();
    }
    std::map<std::string, std::string> package_;
    std::set<std::string> opened_;
};

TEST_F(PackageAssets, TheAutopilotCompletesALevelReadingItsDataThroughRwops) {
    ASSERT_TRUE(package_.count("levels.json") && package_.count(Font::kRegularAsset)) << "the data dir is incomplete";
    Autopilot::fromStart = true;
    LoadGame(0);
    for (int i = 0; i < 60 * 300 && std::string(LeveLManager::Outcome()) == "running"; ++i) Step();
    EXPECT_STREQ(LeveLManager::Outcome(), "completed");
    // What a level needs of the data: its levels, the vehicles' and the autopilot's tuning, the
    // crops' colours, the face its labels are measured in.
    for (const char* asset : {"levels.json", "vehicles.json", "autopilot.json", "crops.json", Font::kRegularAsset})
        EXPECT_TRUE(opened_.count(asset)) << asset << " was not read through the package";
    for (const std::string& name : opened_) EXPECT_TRUE(package_.count(name)) << name << " is not in the package";
    ASSERT_TRUE(Font::Default());
    EXPECT_TRUE(Font::Default()->hasGlyph('A'));
}

}  // namespace
}  // namespace hm

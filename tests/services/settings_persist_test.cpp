// Settings that stay: set in one run, found applied in the next run on the same data dir.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

nlohmann::json findObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump.at("objects"))
        if (o.at("path") == path) return o;
    ADD_FAILURE() << "no object " << path;
    return {};
}

nlohmann::json component(const nlohmann::json& object, const std::string& type) {
    if (object.is_object())
        for (const auto& c : object.at("components"))
            if (c.at("type") == type) return c;
    ADD_FAILURE() << "no " << type;
    return nlohmann::json::object();
}

class SettingsThatStay : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hm-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A headless run of level 2 that starts the level, opens the pause panel and, once it is
    // in place, plays `then`; returns the scene dump at exit.
    nlohmann::json run(const std::vector<std::string>& then) {
        const fs::path script = dir / "input.jsonl", dump = dir / "dump.json";
        std::ofstream out(script);
        out << R"({"frame": 3, "click": "PanelsCanvas/MissionPanel/Card/Ok"})" << '\n'
            << R"({"frame": 6, "click": "HUD/HudButtons/Pause"})" << '\n';
        int frame = 45;  // the pause card has slid in (0.5 s)
        for (const auto& line : then) out << "{\"frame\": " << frame++ << ", " << line << "}\n";
        out.close();
        auto r = test::RunProcess(test::GameBinary(),
                                  {"--headless", "--data-dir", (dir / "data").string(), "--level", "1", "--max-frames",
                                   std::to_string(frame + 3), "--input-script", script.string(), "--dump-scene",
                                   dump.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(dump);
        return nlohmann::json::parse(in);
    }
};

TEST_F(SettingsThatStay, EachSettingIsAppliedAgainAtTheNextStart) {
    const std::string card = "PanelsCanvas/PausePanel/Card/";
    // Music off, text from normal to large, graphics to the lowest level (a tap on the slider's
    // left end), steering from the arrows to the stick.
    auto first = run({R"("click": ")" + card + R"(Music")", R"("click": ")" + card + R"(TextSizeRow/TextSize")",
                      R"("tap": [400, 330])", R"("click": ")" + card + R"(SteeringRow/Steering")"});
    // Defaults at first, then the changes this run made.
    EXPECT_EQ(component(findObject(first, card + "MusicLabel"), "Text").value("text", ""), "Music : Off");
    EXPECT_EQ(component(findObject(first, card + "TextSizeRow/TextSize/Label"), "Text").value("text", ""), "Text : Large");
    EXPECT_EQ(component(findObject(first, card + "Quality"), "Slider").value("value", -1.0), 0.0);
    EXPECT_EQ(component(findObject(first, card + "SteeringRow/Steering/Label"), "Text").value("text", ""),
              "Steering : Stick");

    // A new start on the same data dir: the dialog opens on the settings in force.
    auto second = run({});
    EXPECT_EQ(component(findObject(second, card + "MusicLabel"), "Text").value("text", ""), "Music : Off");
    EXPECT_EQ(component(findObject(second, card + "TextSizeRow/TextSize/Label"), "Text").value("text", ""),
              "Text : Large");
    EXPECT_EQ(component(findObject(second, card + "Quality"), "Slider").value("value", -1.0), 0.0);
    EXPECT_EQ(component(findObject(second, card + "SteeringRow/Steering/Label"), "Text").value("text", ""),
              "Steering : Stick");
}

}  // namespace
}  // namespace hm

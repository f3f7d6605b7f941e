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
    // left end, the card 40 below the middle), steering from the arrows to the stick, render scale from auto to 75 %, a cap of
    // 30 frames a second.
    auto first = run({R"("click": ")" + card + R"(Music")", R"("click": ")" + card + R"(TextSize")",
                      R"("tap": [818, 616])", R"("click": ")" + card + R"(Steering")",
                      R"("click": ")" + card + R"(Resolution")",
                      R"("click": ")" + card + R"(Resolution")",
                      R"("click": ")" + card + R"(FrameRate")"});
    // Defaults at first, then the changes this run made.
    EXPECT_EQ(component(findObject(first, card + "Music/Label"), "Text").value("text", ""), "Music : Off");
    EXPECT_EQ(component(findObject(first, card + "TextSize/Label"), "Text").value("text", ""), "Text : Large");
    EXPECT_EQ(component(findObject(first, card + "Quality"), "Slider").value("value", -1.0), 0.0);
    EXPECT_EQ(component(findObject(first, card + "Steering/Label"), "Text").value("text", ""),
              "Steering : Stick");
    EXPECT_EQ(component(findObject(first, card + "Resolution/Label"), "Text").value("text", ""),
              "Resolution : 75 %");
    EXPECT_EQ(component(findObject(first, card + "FrameRate/Label"), "Text").value("text", ""),
              "Frame rate : 30");

    // A new start on the same data dir: the dialog opens on the settings in force.
    auto second = run({});
    EXPECT_EQ(component(findObject(second, card + "Music/Label"), "Text").value("text", ""), "Music : Off");
    EXPECT_EQ(component(findObject(second, card + "TextSize/Label"), "Text").value("text", ""),
              "Text : Large");
    EXPECT_EQ(component(findObject(second, card + "Quality"), "Slider").value("value", -1.0), 0.0);
    EXPECT_EQ(component(findObject(second, card + "Steering/Label"), "Text").value("text", ""),
              "Steering : Stick");
    EXPECT_EQ(component(findObject(second, card + "Resolution/Label"), "Text").value("text", ""),
              "Resolution : 75 %");
    EXPECT_EQ(component(findObject(second, card + "FrameRate/Label"), "Text").value("text", ""),
              "Frame rate : 30");
}

}  // namespace
}  // namespace hm

#include "platform/engine/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "services/SettingPanel.h"

namespace hm {
namespace {

// What the store holds is what the renderer and the frame loop get at start; a value that is
// none of the steps (an older build, a hand-edited store) falls back to the default.
TEST(RenderScaleAndFrameCap, TheStoredStepsAreAppliedAtStartAndOddValuesFallBack) {
    const fs::path dir = fs::temp_directory_path() / ("hm-scale-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PlayerPrefs::Open(dir / "prefs.db");
    struct Case {
        int storedScale, storedCap;
        float scale;  // 0: the quality level's own
        int cap;
    };
    const Case cases[] = {{50, 30, 0.5f, 30}, {100, 60, 1.0f, 60}, {0, 0, 0.0f, 0}, {37, 144, 0.0f, 0}, {-5, -1, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedScale) + " % / " + std::to_string(c.storedCap) + " fps");
        PlayerPrefs::SetInt(SettingPanel::renderScaleKey, c.storedScale);
        PlayerPrefs::SetInt(SettingPanel::frameCapKey, c.storedCap);
        SettingPanel::ApplySaved();
        EXPECT_FLOAT_EQ(QualitySettings::renderScaleOverride(), c.scale);
        EXPECT_FLOAT_EQ(QualitySettings::renderScale(),
                        c.scale > 0.0f ? c.scale : QualitySettings::current().renderScale);
        EXPECT_EQ(Engine::instance().frameCap(), c.cap);
    }
    QualitySettings::Reset();
    Engine::instance().SetFrameCap(0);
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hm

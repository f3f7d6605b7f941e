// Numbers past a double's range (1e309) and keys given twice, in each data file the game reads
// and in each field of an input script: the game refuses each before it starts, with one line
// that names the file and the field, and exit code 2 (not an abort, and not the last key taken).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "platform/base/GameData.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

using J = nlohmann::json;

class BadData : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hm-baddata-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of the shipped data with `file` replaced by `text`.
    void DataWith(const std::string& file, const std::string& text) {
        fs::remove_all(dir / "data");
        fs::copy(GameDataDir(), dir / "data", fs::copy_options::recursive);
        std::ofstream(dir / "data" / file, std::ios::trunc) << text;
    }
    test::ProcessResult Run(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--headless", "--max-frames", "2", "--data-dir", (dir / "save").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::RunProcess(test::GameBinary(), args, {"HARROWMERE_DATA=" + (dir / "data").string()});
    }
    static void ExpectOneLineNaming(const test::ProcessResult& r, const std::string& where, const std::string& what) {
        EXPECT_EQ(r.exitCode, 2) << r.err;
        std::string line = r.err;
        // Mesa may add its own notes; the game's refusal is the line that starts with its name.
        const auto at = line.find("harrowmere: ");
        ASSERT_NE(at, std::string::npos) << r.err;
        line = line.substr(at);
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << r.err;
        EXPECT_NE(line.find(where), std::string::npos) << line;
        EXPECT_NE(line.find(what), std::string::npos) << line;
    }
};

J Shipped(const std::string& file) {
    std::ifstream in(GameDataFile(file));
    return J::parse(in);
}

// The shipped file with the value at `pointer` written as `raw` JSON text.
std::string WithRaw(const std::string& file, const std::string& pointer, const std::string& raw) {
    J j = Shipped(file);
    j[J::json_pointer(pointer)] = "@@raw@@";
    std::string text = j.dump(2);
    text.replace(text.find("\"@@raw@@\""), 9, raw);
    return text;
}

// The shipped file with the member at `pointer` given a second time, with `raw` as its value.
std::string WithTwice(const std::string& file, const std::string& pointer, const std::string& raw) {
    J j = Shipped(file);
    const J::json_pointer at(pointer);
    const std::string key = at.back();
    j[at.parent_pointer()]["@@twice@@"] = "@@raw@@";
    std::string text = j.dump(2);
    text.replace(text.find("\"@@twice@@\""), 11, "\"" + key + "\"");
    text.replace(text.find("\"@@raw@@\""), 9, raw);
    return text;
}

struct FileCase {
    const char* file;
    const char* pointer;
    const char* field;  // as the message names it
};
// One field of each data file the game reads before it starts.
const FileCase kFiles[] = {
    {"levels.json", "/levels/3/timeLimit", "levels[3].timeLimit"},
    {"vehicles.json", "/vehicles/tractor/mass", "vehicles.tractor.mass"},
    {"autopilot.json", "/speeds/workMs", "speeds.workMs"},
    {"services.json", "/house_ads", "house_ads"},
    {"crops.json", "/corn/Plowed/ground/rowContrast", "corn.Plowed.ground.rowContrast"},
};

TEST_F(BadData, ANumberPastTheRangeOfADoubleInAnyDataFileIsRefused) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.file);
        for (const char* big : {"1e309", "-1e309", "123456789e400"}) {
            DataWith(c.file, WithRaw(c.file, c.pointer, big));
            ExpectOneLineNaming(Run(), std::string(c.file) + ": field \"" + c.field + "\"", "number overflow");
        }
    }
}

TEST_F(BadData, AKeyGivenTwiceInAnyDataFileIsRefused) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.file);
        // The value itself is fine: the second key would have silently won.
        const std::string value = Shipped(c.file)[J::json_pointer(c.pointer)].dump();
        DataWith(c.file, WithTwice(c.file, c.pointer, value));
        ExpectOneLineNaming(Run(), std::string(c.file) + ": field \"" + c.field + "\"", "given twice");
    }
}

TEST_F(BadData, ANumberPastTheRangeOfADoubleInAnyScriptFieldIsRefused) {
    fs::copy(GameDataDir(), dir / "data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    struct Case {
        const char* line;
        const char* field;
    };
    const Case cases[] = {
        {R"({"frame": 1e309, "click": "Accept"})", "frame"},
        {R"({"frame": 3, "key": 1e309, "action": "down"})", "key"},
        {R"({"frame": 3, "axis": "Vertical", "value": 1e309})", "value"},
        {R"({"frame": 3, "axis": "Vertical", "value": 1, "frames": 1e309})", "frames"},
        {R"({"frame": 3, "tap": [1e309, 20]})", "tap[0]"},
        {R"({"frame": 3, "tap": [20, -1e309]})", "tap[1]"},
        {R"({"frame": 3, "pointer": [5, 5], "id": 1e309, "action": "down"})", "id"},
        {R"({"frame": 3, "pointer": [5, 5], "id": 0, "action": "move", "delta": [1, 1e309]})", "delta[1]"},
        {R"({"frame": 3, "mouse": [1e309, 5]})", "mouse[0]"},
        {R"({"frame": 3, "scroll": 1e309})", "scroll"},
        {R"({"frame": 3, "mouse_button": 1e309, "action": "down"})", "mouse_button"},
        {R"({"frame": 3, "pad_button": 1e309, "action": "down"})", "pad_button"},
        {R"({"frame": 3, "pad_axis": 1e309, "value": 0.5})", "pad_axis"},
        {R"({"frame": 3, "pad_axis": 1, "value": 1e309})", "value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(dir / "script.jsonl", std::ios::trunc) << R"({"frame": 1, "release": "all"})" << "\n" << c.line << "\n";
        ExpectOneLineNaming(Run({"--input-script", (dir / "script.jsonl").string()}),
                            "script.jsonl:2: field \"" + std::string(c.field) + "\"", "number overflow");
    }
    // A key twice in a line is refused too, whichever key it is.
    for (const char* line : {R"({"frame": 3, "frame": 900, "click": "Accept"})",
                             R"({"frame": 3, "click": "Accept", "click": "Decline"})"}) {
        SCOPED_TRACE(line);
        std::ofstream(dir / "script.jsonl", std::ios::trunc) << line << "\n";
        ExpectOneLineNaming(Run({"--input-script", (dir / "script.jsonl").string()}), "script.jsonl:1: field \"",
                            "given twice");
    }
}

}  // namespace
}  // namespace hm

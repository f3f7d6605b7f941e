#include "content/LevelData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hm::content {

namespace {
std::vector<LevelInfo>& table() {
    static std::vector<LevelInfo> t;
    return t;
}
bool& isLoaded() {
    static bool l = false;
    return l;
}
}  // namespace

std::filesystem::path LevelData::DefaultPath() { return std::filesystem::path(HM_DATA_DIR) / "levels.json"; }

bool LevelData::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = file.string() + ": cannot read the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file.string(), error);
}

bool LevelData::Parse(const std::string& text, const std::string& source, std::string* error) {
    auto fail = [&](const std::string& where, const std::string& what) {
        if (error) *error = source + ": " + where + (where.empty() ? "" : ": ") + what;
        return false;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail("", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array())
        return fail("", "expected an object with a \"levels\" array");
    const auto& arr = j["levels"];
    if (arr.size() != kLevels) return fail("levels", "expected 22 levels, found " + std::to_string(arr.size()));
    std::vector<LevelInfo> out(kLevels);
    std::vector<bool> seen(kLevels, false);
    for (size_t k = 0; k < arr.size(); ++k) {
        const auto& e = arr[k];
        const std::string at = "levels[" + std::to_string(k) + "]";
        if (!e.is_object()) return fail(at, "expected an object");
        if (!e.contains("index") || !e["index"].is_number_integer()) return fail(at, "field \"index\": expected an integer");
        const int idx = e["index"].get<int>();
        if (idx < 0 || idx >= kLevels) return fail(at, "field \"index\": " + std::to_string(idx) + " is not 0 to 21");
        const std::string lv = "level " + std::to_string(idx);
        if (seen[static_cast<size_t>(idx)]) return fail(lv, "field \"index\": listed twice");
        seen[static_cast<size_t>(idx)] = true;
        LevelInfo info;
        info.index = idx;
        if (!e.contains("timeLimit") || !e["timeLimit"].is_number())
            return fail(lv, "field \"timeLimit\": expected seconds");
        info.timeLimit = e["timeLimit"].get<float>();
        if (!(info.timeLimit > 0.0f) || !std::isfinite(info.timeLimit))
            return fail(lv, "field \"timeLimit\": must be above 0");
        if (!e.contains("farm") || !e["farm"].is_string()) return fail(lv, "field \"farm\": expected \"corn\" or \"wheat\"");
        info.farm = e["farm"].get<std::string>();
        const std::string want = idx <= 10 ? "corn" : "wheat";
        if (info.farm != want) return fail(lv, "field \"farm\": level " + std::to_string(idx) + " is on the " + want + " farm");
        out[static_cast<size_t>(idx)] = info;
    }
    table() = std::move(out);
    isLoaded() = true;
    return true;
}

bool LevelData::loaded() { return isLoaded(); }
const std::vector<LevelInfo>& LevelData::levels() { return table(); }
const LevelInfo* LevelData::level(int index) {
    if (index < 0 || index >= static_cast<int>(table().size())) return nullptr;
    return &table()[static_cast<size_t>(index)];
}

}  // namespace hm::content

#pragma once
// The campaign's level data, read from data/levels.json and validated before anything uses it.
#include <filesystem>
#include <string>
#include <vector>

namespace hm::content {

struct LevelInfo {
    int index = 0;
    std::string farm;  // "corn" (levels 0-10) or "wheat" (11-21)
    float timeLimit = 0.0f;
};

class LevelData {
public:
    static constexpr int kLevels = 22;
    // Reads and checks the file; on a fault `error` gets one line naming the file, the level and
    // the field, and nothing changes.
    static bool Load(const std::filesystem::path& file, std::string* error);
    static bool Parse(const std::string& text, const std::string& source, std::string* error);
    static bool loaded();
    static const std::vector<LevelInfo>& levels();
    static const LevelInfo* level(int index);
    static std::filesystem::path DefaultPath();
};

}  // namespace hm::content

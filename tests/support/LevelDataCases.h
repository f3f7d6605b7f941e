#pragma once
// The shipped level data as JSON, and the check that copies of it spoiled one way each are all
// refused, each with one line that names the file, the level and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loaders/LevelData.h"

namespace hm::test {

inline nlohmann::json ShippedLevels() {
    std::ifstream in(content::LevelData::DefaultPath());
    return nlohmann::json::parse(in);
}

struct LevelSpoil {
    const char* what;
    std::function<void(nlohmann::json&)> spoil;
    const char* expect;  // part of the one-line message, after "levels.json: "
};

inline void ExpectEachRefused(const std::vector<LevelSpoil>& cases) {
    const nlohmann::json shipped = ShippedLevels();
    for (const LevelSpoil& c : cases) {
        auto j = shipped;
        c.spoil(j);
        std::string err;
        EXPECT_FALSE(content::LevelData::Parse(j.dump(), "levels.json", &err)) << c.what;
        EXPECT_NE(err.find(std::string("levels.json: ") + c.expect), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what;
    }
}

}  // namespace hm::test

// The autopilot's tuning file: the shipped one loads, and a file short of a key, with an
// unknown one, or with a value out of range or of the wrong type is refused naming it, leaving
// the tuning in use as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "loaders/AutopilotTuning.h"

namespace hm {
namespace {

// Reads and parses the file afresh on each call, so a case can spoil its copy without touching the
// next one's. If the file can't be read, parse throws and the test fails.
nlohmann::json shipped() {
    std::ifstream in(AutopilotTuning::DefaultPath());
    return nlohmann::json::parse(in);
}

TEST(AutopilotTuningFile, TheShippedFileLoads) {
    std::string err;
    ASSERT_TRUE(AutopilotTuning::Load(AutopilotTuning::DefaultPath(), &err)) << err;
    const AutopilotTuning* t = AutopilotTuning::Get();
    // Stops the test here on null, before the checks below read through the pointer.
    ASSERT_NE(t, nullptr);
    // These values are pinned to the shipped file: retuning it means changing them here too.
    EXPECT_FLOAT_EQ(t->workSpeed, 3.4f);
    EXPECT_FLOAT_EQ(t->roadSpeed, 5.0f);
    EXPECT_FLOAT_EQ(t->lookahead, 6.0f);
    EXPECT_FLOAT_EQ(t->stuckTime, 3.0f);
    EXPECT_LT(t->manoeuvreSpeed, t->roadSpeed);
}

TEST(AutopilotTuningFile, FaultsAreRefusedNamingTheKey) {
    struct Case {
        const char* what;
        // Edits a good document in place, so the fault it makes is the only one in the file.
        std::function<void(nlohmann::json&)> spoil;
        const char* expect;
    };
    const std::vector<Case> cases = {
        {"one key missing", [](auto& j) { j["retries"].erase("stuckSeconds"); }, "autopilot.json: missing retries.stuckSeconds"},
        {"every missing key at once",
         [](auto& j) {
             // Two sections lose a key each, and one message must list both rather than stop at
             // the first.
             j["speeds"].erase("roadMs");
             j["paths"].erase("arrivalM");
         },
         "missing speeds.roadMs, paths.arrivalM"},
        {"a whole section missing", [](auto& j) { j.erase("pedals"); }, "missing pedals.throttleBase, pedals.throttlePerMs, pedals.brakePerMs"},
        {"an unknown key", [](auto& j) { j["speeds"]["warpMs"] = 1; }, "autopilot.json: speeds.warpMs: unknown key"},
        {"out of range", [](auto& j) { j["speeds"]["workMs"] = -1; }, "speeds.workMs: -1 is outside"},
        {"a text for a number", [](auto& j) { j["steering"]["lookaheadM"] = "far"; }, "steering.lookaheadM: expected a number"},
        {"a section that is not an object", [](auto& j) { j["retries"] = 3; }, "retries: expected an object"},
    };
    std::string err;
    // Puts a known tuning in use first, so the check at the end has something to compare with even
    // when this test runs alone.
    ASSERT_TRUE(AutopilotTuning::Load(AutopilotTuning::DefaultPath(), &err)) << err;
    for (const Case& c : cases) {
        auto j = shipped();
        c.spoil(j);
        // Cleared so that a message left by the previous case can't satisfy this one.
        err.clear();
        EXPECT_FALSE(AutopilotTuning::Parse(j.dump(), "autopilot.json", &err)) << c.what;
        // Only a part of the message has to match, so the out of range case doesn't pin the limits
        // themselves.
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
        // However many keys are named, the message stays on one line.
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what;
    }
    EXPECT_FALSE(AutopilotTuning::Parse("{ nope", "autopilot.json", &err));
    EXPECT_NE(err.find("autopilot.json: not valid JSON"), std::string::npos) << err;
    // Looked at after every refusal above, the seven cases and the broken text, so one that
    // replaced or dropped the tuning on its way to failing could show here.
    ASSERT_NE(AutopilotTuning::Get(), nullptr);
    EXPECT_FLOAT_EQ(AutopilotTuning::Get()->workSpeed, 3.4f) << "a refused file leaves the tuning as it was";
}

}  // namespace
}  // namespace hm

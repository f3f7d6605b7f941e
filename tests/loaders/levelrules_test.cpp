// Level data that would leave a level unwinnable is refused at load: the half field, the guided
// first drive and their preset objectives, each refusal one line naming the level and field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "loaders/LevelData.h"
#include "support/LevelDataCases.h"

namespace hm::content {
namespace {

// Loads level data through the static LevelData interface and checks both sides of its validation.
// One test loads the shipped file and reads levels 11 and 12 back through level(), which works on
// whatever Load last put in place. The other holds a table of small edits, each paired with the
// refusal it must bring, and passes it to a shared helper. That second test ends by loading the
// shipped file again, since the loaded levels are static state that outlives a single test.
TEST(LevelRules, TheGuidedAndHalfFieldLevelsLoadWithTheirValues) {
    std::string err;
    // ASSERT rather than EXPECT: a failed load ends the test here, before level() is asked for
    // entries that the lines below dereference.
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
    const LevelInfo* tutorial = LevelData::level(11);
    ASSERT_TRUE(tutorial->script);
    EXPECT_EQ(tutorial->script->type, "Tutorial_Script");
    EXPECT_EQ(tutorial->script->presetObjectives, std::vector<int>{0});
    // Vehicle 0 is the tractor, and the refusal cases below show that the choice depends on the
    // field: 0 is turned down for a Riped field and 1 for a Cultivated one.
    EXPECT_EQ(tutorial->script->checkVehicle, 0);
    const LevelInfo* half = LevelData::level(12);
    ASSERT_TRUE(half->script);
    EXPECT_EQ(half->script->type, "HalfFeild");
    EXPECT_TRUE(half->script->hasSpawn);
}

TEST(LevelRules, AMemberThatCouldNotBeWonIsRefused) {
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the edits would never reach the document being spoiled.
    auto tut = [](nlohmann::json& j) -> nlohmann::json& { return j["levels"][11]["script"]; };
    auto half = [](nlohmann::json& j) -> nlohmann::json& { return j["levels"][12]["script"]; };
    // Each entry is a label, an edit and the text expected in the refusal. A braced value such as
    // {5} becomes a one-element JSON array, not a number. Range and meaning are separate checks:
    // checkVehicle 3 is outside 0 to 2, while 1 is a valid index refused because that vehicle
    // cannot work a Cultivated field. The edits capture tut and half by reference, so the table
    // must not outlive this test body.
    const std::vector<test::LevelSpoil> cases = {
        {"a preset past the objectives", [&](auto& j) { tut(j)["presetObjectives"] = {5}; }, "level 11: script: field \"presetObjectives\""},
        {"a preset that is not an index", [&](auto& j) { tut(j)["presetObjectives"] = {0.5}; }, "level 11: script: field \"presetObjectives\": expected objective indices"},
        {"a preset text", [&](auto& j) { tut(j)["presetObjectives"] = {"0"}; }, "level 11: script: field \"presetObjectives\""},
        {"a preset listed twice", [&](auto& j) { tut(j)["presetObjectives"] = {0, 0}; }, "level 11: script: field \"presetObjectives\": objective 0 listed twice"},
        {"the field step preset", [&](auto& j) { tut(j)["presetObjectives"] = {4}; }, "level 11: script: field \"presetObjectives\": Tutorial_Script cannot open with objective 4 met"},
        {"the half field's gate preset", [&](auto& j) { half(j)["presetObjectives"] = {0}; }, "level 12: script: field \"presetObjectives\": HalfFeild cannot open with objective 0 met"},
        {"a preset on a member that takes none", [&](auto& j) { j["levels"][0]["script"]["presetObjectives"] = {0}; }, "level 0: script: field \"presetObjectives\": L1_Script cannot open"},
        {"no vehicle to hand over", [&](auto& j) { tut(j).erase("checkVehicle"); }, "level 11: script: field \"checkVehicle\""},
        {"a vehicle past the three", [&](auto& j) { tut(j)["checkVehicle"] = 3; }, "level 11: script: field \"checkVehicle\""},
        {"a harvester for a cleared field", [&](auto& j) { tut(j)["checkVehicle"] = 1; }, "level 11: script: field \"checkVehicle\": vehicle 1 cannot work a field that is Cultivated"},
        {"the tractor for ripe crop", [&](auto& j) { tut(j)["wheatCropStatus"] = "Riped"; }, "level 11: script: field \"checkVehicle\": vehicle 0 cannot work a field that is Riped"},
        {"no field slot checked", [&](auto& j) { tut(j)["checkWheat"] = false; }, "level 11: script: field \"checkWheat\": neither field slot is checked"},
        {"the spot a marker", [&](auto& j) { tut(j)["activities"][4] = "FieldMarker"; }, "level 11: script: field \"activities\": entry 4 (\"FieldMarker\") must be a target spot"},
        {"the spot for another machine", [&](auto& j) { j["levels"][11]["targets"][0]["machineType"] = "Plowing_Machine"; }, "level 11: script: field \"activities\": the spot \"FieldGateSpot\" waits for Plowing_Machine"},
        {"a lit implement that cannot work the field", [&](auto& j) { half(j)["machineType"] = "Seeding_Machine"; }, "level 12: script: field \"machineType\": Seeding_Machine does not work a field that is Plained"},
        {"the half field without its twin", [&](auto& j) { j["levels"][12]["fields"].erase(1); }, "level 12: script: field \"type\": HalfFeild hides the full twin"},
        {"a twin on a member that hides none", [&](auto& j) { j["levels"][11]["fields"].push_back(j["levels"][12]["fields"][1]); }, "level 11: script: field \"type\": Tutorial_Script has no twin field"},
        {"an unknown field slot", [&](auto& j) { j["levels"][12]["fields"][1]["slot"] = "wheat2"; }, "level 12: fields[1]: field \"slot\""},
        {"the half field unchecked", [&](auto& j) { half(j)["checkWheat"] = false; }, "level 12: script: field \"checkWheat\": neither field slot is checked"},
    };
    test::ExpectEachRefused(cases);
    std::string err;
    // The unedited file must still load after the refusals, which also leaves good levels in the
    // static data for later tests in the same process.
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
}

}  // namespace
}  // namespace hm::content

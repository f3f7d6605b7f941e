// The level data file: the shipped one loads, and bad values are refused with one line that
// names the file, the level and the field.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Prompts.h"
#include "loaders/LevelData.h"
#include "farming/scripts/LevelScriptTable.h"
#include "support/LevelDataCases.h"
#include "support/Process.h"

namespace hm::content {
namespace {

TEST(LevelDataFile, TheShippedFileLoadsEveryLevel) {
    std::string err;
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
    // Asserted rather than expected, because the checks below look levels up by number and use the
    // result straight away.
    ASSERT_EQ(LevelData::levels().size(), 22u);
    for (int i = 0; i < 4; ++i) {
        const LevelInfo* l = LevelData::level(i);
        // A level may have no script, so its presence is settled before its members are read.
        ASSERT_TRUE(l->script) << i;
        EXPECT_EQ(l->script->type, "L1_Script");
        EXPECT_TRUE(l->script->checkCorn);
        EXPECT_EQ(l->farm, "corn");
    }
    // Neighbouring levels are checked on different fields: level 0 asks for the Plaining_Machine
    // and level 1 starts on a Plained field.
    EXPECT_EQ(LevelData::level(0)->script->machineType, MachineType::Plaining_Machine);
    EXPECT_EQ(LevelData::level(1)->fields[0].state, CropStatus::Plained);
    EXPECT_EQ(LevelData::routes().tractor.size(), 11u);
}

// Each case spoils one value of the shipped file, or the few that belong together, and gives the
// piece of the message that must come back. A level is named by its index, as in "level 1:
// script", but by its place, "levels[0]", when the index itself cannot be used. The cases name
// levels by position and lean on what the shipped ones hold, so editing those levels in the data
// file can call for changes here.
TEST(LevelDataFile, BadValuesAreRefusedNamingTheLevelAndTheField) {
    // Several numbers are chosen for what they turn into when narrowed. 65536 x 65536 is 2 to the
    // power 32, which wraps to 0 in 32 bits; 40 x 40 is only 1600, yet over the 400 patches
    // allowed. The step count -4294967294 would become a believable 2, and the index 4294967296
    // would become 0, the very level it replaces. 1e300 and -1e39 are fine as doubles but infinite
    // as floats. Level 6 given the index 7 is reported as level 7, the number that then occurs
    // twice.
    const std::vector<test::LevelSpoil> cases = {
        {"implement out of range", [](auto& j) { j["levels"][1]["script"]["machineType"] = 8; }, "level 1: script: field \"machineType\""},
        {"implement by a wrong name", [](auto& j) { j["levels"][2]["script"]["machineType"] = "Harvestor_Corn"; }, "level 2: script: field \"machineType\""},
        {"too few steps", [](auto& j) { j["levels"][0]["script"]["objectives"] = 1; }, "level 0: script: field \"objectives\""},
        {"too few texts", [](auto& j) { j["levels"][3]["script"]["texts"] = {"only one"}; }, "level 3: script: field \"texts\""},
        {"a control misspelt in a text", [](auto& j) { j["levels"][3]["script"]["texts"][0] = "{Press Mont} first"; }, "level 3: script: field \"texts\"[0]: {Press Mont} names no control"},
        {"no activities", [](auto& j) { j["levels"][0]["script"]["activities"] = nlohmann::json::array(); }, "level 0: script: field \"activities\""},
        {"a field flag without its field", [](auto& j) { j["levels"][1]["script"]["checkWheat"] = true; }, "level 1: script: field \"checkWheat\""},
        {"unknown crop state", [](auto& j) { j["levels"][2]["fields"][0]["state"] = "Mowed"; }, "level 2: fields[0]: field \"state\""},
        {"a route-driven level without its route", [](auto& j) { j["routes"]["tractor"] = nlohmann::json::array(); }, "level 0: routes"},
        {"the wrong farm", [](auto& j) { j["levels"][12]["farm"] = "corn"; }, "level 12: field \"farm\""},
        {"no time limit", [](auto& j) { j["levels"][5]["timeLimit"] = 0; }, "level 5: field \"timeLimit\""},
        {"a level listed twice", [](auto& j) { j["levels"][6]["index"] = 7; }, "level 7: field \"index\": listed twice"},
        {"an unknown script", [](auto& j) { j["levels"][0]["script"]["type"] = "Mystery"; }, "level 0: script: field \"type\""},
        {"a route home with no spawn point", [](auto& j) { j["levels"][8]["script"].erase("spawn"); }, "level 8: script: field \"spawn\""},
        {"two targets with too few activities", [](auto& j) { j["levels"][7]["script"]["activities"] = {"@tractor", "LoadingBay", "CityMarket"}; }, "level 7: script: field \"activities\""},
        {"an activity that is not in the level", [](auto& j) { j["levels"][9]["script"]["activities"][1] = "Moon"; }, "level 9: script: field \"activities\": no activity or target named \"Moon\""},
        // Wrong JSON types, overflowing products and integers, floats that would be inf, bounds.
        {"fields not a list", [](auto& j) { j["levels"][0]["fields"] = 5; }, "level 0: field \"fields\": expected a list"},
        {"zones an object", [](auto& j) { j["levels"][4]["zones"] = nlohmann::json::object(); }, "level 4: field \"zones\": expected a list"},
        {"activities a text", [](auto& j) { j["levels"][1]["activities"] = "gate"; }, "level 1: field \"activities\": expected a list"},
        {"targets a number", [](auto& j) { j["levels"][7]["targets"] = 3; }, "level 7: field \"targets\": expected a list"},
        {"a field that is not an object", [](auto& j) { j["levels"][2]["fields"][0] = 7; }, "level 2: fields[0]: expected an object"},
        {"a field's name board not an object", [](auto& j) { j["levels"][14]["fields"][0]["sign"] = 3; }, "level 14: fields[0]: sign: expected an object"},
        {"a field's name board with no place", [](auto& j) { j["levels"][14]["fields"][1]["sign"].erase("at"); }, "level 14: fields[1]: sign: field \"at\""},
        {"a field's name board turned by a text", [](auto& j) { j["levels"][14]["fields"][1]["sign"]["yaw"] = "north"; }, "level 14: fields[1]: sign: field \"yaw\""},
        {"columns x rows past the int range", [](auto& j) { j["levels"][3]["fields"][0]["columns"] = 65536; j["levels"][3]["fields"][0]["rows"] = 65536; }, "level 3: fields[0]: field \"columns\""},
        {"columns x rows past the patch bound", [](auto& j) { j["levels"][3]["fields"][0]["columns"] = 40; j["levels"][3]["fields"][0]["rows"] = 40; }, "level 3: fields[0]: field \"columns\": a field has 1 to 400 patches"},
        {"a level index past 32 bits", [](auto& j) { j["levels"][0]["index"] = 4294967296LL; }, "levels[0]: field \"index\""},
        {"a negative count of steps", [](auto& j) { j["levels"][0]["script"]["objectives"] = -4294967294LL; }, "level 0: script: field \"objectives\""},
        {"a time limit that is inf as a float", [](auto& j) { j["levels"][5]["timeLimit"] = 1e300; }, "level 5: field \"timeLimit\""},
        {"a position that is inf as a float", [](auto& j) { j["levels"][4]["zones"][0]["center"][0] = -1e39; }, "level 4: zones[0]: field \"center\""},
        {"a script that is null", [](auto& j) { j["levels"][2]["script"] = nullptr; }, "level 2: field \"script\": null"},
        {"a zone of no size", [](auto& j) { j["levels"][4]["zones"][1]["size"] = {0.0, 4.0, 10.0}; }, "level 4: zones[1]: field \"size\": every side must be above 0"},
        {"a zone of negative size", [](auto& j) { j["levels"][5]["zones"][0]["size"][2] = -3.0; }, "level 5: zones[0]: field \"size\""},
        {"too many fields", [](auto& j) { for (int i = 0; i < 8; ++i) j["levels"][0]["fields"].push_back(j["levels"][0]["fields"][0]); }, "level 0: field \"fields\": at most 8 entries"},
        {"too many waypoints", [](auto& j) { for (int i = 0; i < 300; ++i) j["routes"]["tractor"][0]["points"].push_back({1.0, 2.0}); }, "routes.tractor[0]: field \"points\": at most 256 entries"},
        {"a text past its bound", [](auto& j) { j["levels"][1]["script"]["texts"][0] = std::string(5000, 'x'); }, "level 1: script: field \"texts\""},
        {"routes not an object", [](auto& j) { j["routes"] = nlohmann::json::array(); }, "routes: expected an object"},
        // Harvest levels whose values could never be won.
        {"the corn harvest without its corn slot", [](auto& j) { j["levels"][6]["script"]["checkCorn"] = false; }, "level 6: script: field \"checkCorn\""},
        {"the corn harvest on a wheat slot too", [](auto& j) { j["levels"][6]["script"]["checkWheat"] = true; j["levels"][6]["fields"].push_back(j["levels"][6]["fields"][0]); j["levels"][6]["fields"][1]["slot"] = "wheat"; }, "level 6: script: field \"checkWheat\""},
        {"a harvest of a field that is not ripe", [](auto& j) { j["levels"][6]["script"]["cornCropStatus"] = "Plained"; }, "level 6: script: field \"cornCropStatus\""},
        {"the trolley's target for another machine", [](auto& j) { j["levels"][6]["targets"][0]["machineType"] = "Seeding_Machine"; }, "level 6: script: field \"activities\": entry 5"},
        {"the trolley's spot a marker", [](auto& j) { j["levels"][6]["script"]["activities"][6] = "YardMarker"; }, "level 6: script: field \"activities\": entry 6 (\"YardMarker\") must be a target spot"},
        {"the market for another machine", [](auto& j) { j["levels"][7]["targets"][1]["machineType"] = "Plowing_Machine"; }, "level 7: script: field \"activities\": entry 2"},
        {"the wheat harvest without its wheat slot checked", [](auto& j) { j["levels"][17]["script"]["checkWheat"] = false; }, "level 17: script: field \"checkWheat\""},
        {"the wheat harvest with no wheat-slot field", [](auto& j) { j["levels"][17]["fields"][0]["slot"] = "corn"; }, "level 17: script: field \"checkWheat\""},
        {"the wheat harvest on the corn farm", [](auto& j) { j["levels"][6] = j["levels"][17]; j["levels"][6]["index"] = 6; j["levels"][6]["farm"] = "corn"; j["levels"][17].erase("script"); }, "level 6: script: field \"checkWheat\": the wheat harvester cannot harvest the corn farm's crop"},
        {"the wheat harvest's second slot for the corn harvester", [](auto& j) { j["levels"][17]["script"]["checkCorn"] = true; j["levels"][17]["fields"].push_back(j["levels"][17]["fields"][0]); j["levels"][17]["fields"][1]["slot"] = "corn"; }, "level 17: script: field \"checkCorn\""},
        {"a harvester route in no level", [](auto& j) { j["routes"]["wheatHarvester"][0]["level"] = 22; }, "routes.wheatHarvester[0]: field \"level\""},
        {"a tractor route placed in a level", [](auto& j) { j["routes"]["tractor"][2]["level"] = 2; }, "routes.tractor[2]: field \"level\": only the wheat harvester's"},
    };
    test::ExpectEachRefused(cases);
    std::string err;
    // Broken syntax cannot be made by editing a parsed document, so this text is handed to the
    // parser directly.
    EXPECT_FALSE(LevelData::Parse("{ not json", "levels.json", &err));
    EXPECT_NE(err.find("levels.json: not valid JSON"), std::string::npos) << err;
    // A refused file changes nothing: the shipped data is still what the game uses.
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
    // The same value that the first test reads, and one that several of the cases above sit
    // beside, so a half-applied file would be likely to show here.
    EXPECT_EQ(LevelData::level(0)->script->machineType, MachineType::Plaining_Machine);
}

// The yard's pick-up points: the row as the file has it, and a level's own moves over it.
TEST(LevelDataFile, EachLevelsYardIsTheRowWithItsOwnMoves) {
    std::string err;
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
    const YardLayout& row = LevelData::yard();
    // The layout is an array with one place per implement, and ImplementSlot turns the machine
    // type into its index.
    EXPECT_EQ(row[ImplementSlot(MachineType::Plowing_Machine)].at, Vec2(-12, -18));
    EXPECT_EQ(row[ImplementSlot(MachineType::Trolly)].at, Vec2(24, -18));
    // The level asking for the plow keeps it on the row, the seeder moved back from it.
    const LevelInfo* plow = LevelData::level(12);
    // The level's yard is complete in itself: the plow comes from the shared row and the seeder
    // from the level's own entry. The two points are 24 m apart across and 20 m along, about 31 m
    // in all, well over the 12 m that the loader demands.
    EXPECT_EQ(plow->yard[ImplementSlot(MachineType::Plowing_Machine)].at, Vec2(-12, -18));
    EXPECT_EQ(plow->yard[ImplementSlot(MachineType::Seeding_Machine)].at, Vec2(12, -38));
    // A level that moves nothing has the row; so has the practice farm.
    for (size_t t = 0; t < row.size(); ++t) {
        EXPECT_EQ(LevelData::level(17)->yard[t].at, row[t].at);
        EXPECT_EQ(LevelData::practice().yard[t].at, row[t].at);
    }
}

TEST(LevelDataFile, AYardThatCrowdsOrStraysIsRefused) {
    using J = nlohmann::json;
    // The distances in the messages follow from the points. The plow at (-12, -18) and a seeder at
    // (-6, -20) are 6 and 2 apart, the root of 40, given as 6.3 m. Moving the Plaining_Machine to
    // x -5 on the same row leaves 7 m. Both are under the 12 m minimum. The plow's own move in
    // level 12 is only 4 m, but it is refused because the level's route starts at that point.
    // Moving a point in the shipped yard changes these figures and the expected texts with them.
    const std::vector<test::LevelSpoil> cases = {
        {"no yard", [](auto& j) { j.erase("yard"); }, "levels.json: field \"yard\": missing"},
        {"the row without the trolley", [](auto& j) { j["yard"].erase("Trolly"); }, "yard: field \"Trolly\": missing"},
        {"a harvester in the yard", [](auto& j) { j["levels"][12]["yard"]["Harvestor_Corn"] = J{{"at", {0.0, -30.0}}}; }, "level 12: yard: field \"Harvestor_Corn\": not an implement"},
        {"a point with no place", [](auto& j) { j["levels"][12]["yard"]["Seeding_Machine"] = J::object(); }, "level 12: yard.Seeding_Machine: field \"at\": missing"},
        {"a point outside the fence", [](auto& j) { j["levels"][12]["yard"]["Seeding_Machine"]["at"] = {12.0, -50.0}; }, "level 12: yard.Seeding_Machine: field \"at\": [12, -50] is outside the farmyard"},
        {"a point on the road", [](auto& j) { j["yard"]["Trolly"]["at"] = {30.0, -18.0}; }, "yard.Trolly: field \"at\": [30, -18] is outside the farmyard"},
        {"a point beside the wanted one", [](auto& j) { j["levels"][12]["yard"]["Seeding_Machine"]["at"] = {-6.0, -20.0}; }, "level 12: yard: the Plowing_Machine's point stands 6.3 m from the Seeding_Machine's (at least 12 m apart"},
        {"two moved onto each other", [](auto& j) { j["levels"][3]["yard"]["Trolly"]["at"] = {12.0, -36.0}; }, "level 3: yard: the Seeding_Machine's point stands 2 m from the Trolly's"},
        {"the row crowded", [](auto& j) { j["yard"]["Plaining_Machine"]["at"] = {-5.0, -18.0}; }, "yard: the Plowing_Machine's point stands 7 m from the Plaining_Machine's"},
        {"the wanted one moved off its route", [](auto& j) { j["levels"][12]["yard"]["Plowing_Machine"] = J{{"at", {-12.0, -14.0}}}; }, "level 12: yard.Plowing_Machine: the level's route starts at this point in the yard; it stays"},
        {"a yard that is a list", [](auto& j) { j["levels"][12]["yard"] = J::array(); }, "level 12: yard: expected an object"},
    };
    // Spoils a fresh problem per case, with the expected text as the only thing that ties a
    // refusal to its cause; keep those texts specific enough to tell two rules apart.
    test::ExpectEachRefused(cases);
}

// A player who hitched the wrong implement must learn how to drop it before the level asks
// for another: the first banner of every level that sends the player to an implement says so,
// and so does every banner that sends the player to one.
TEST(LevelDataFile, BannersThatSendThePlayerToAnImplementSayHowToDropOne) {
    std::string err;
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
    // Counts the levels that were really checked, for the lower bound after the loop.
    int levels = 0;
    for (const LevelInfo& L : LevelData::levels()) {
        if (!L.script) continue;
        // Set by the wording of the banners, not by a flag in the data. If the phrase searched for
        // below is reworded in the level file, it must be changed here too, or the banners are no
        // longer recognised.
        bool sends = false;
        for (const std::string& t : L.script->texts)
            if (t.find("Drive into the glowing") != std::string::npos) {
                sends = true;
                // In the words of each device: the key, or the on-screen button's label.
                for (auto [device, says] : {std::pair{InputDevice::KeysAndMouse, "Press Mount (E)"},
                                            std::pair{InputDevice::Touch, "Tap DROP"},
                                            std::pair{InputDevice::Controller, "Press Mount (X)"}})
                    EXPECT_NE(prompts::Expand(t, device).find(says), std::string::npos) << "level " << L.index << ": " << t;
            }
        // Scripts whose first step waits for an implement (or a gate on the way to one).
        const std::string& type = L.script->type;
        // A new script type that begins by sending the player to an implement has to be added to
        // this list, otherwise its first banner is not held to the rule.
        if (type == "L1_Script" || type == "Spraying_Level" || type == "Level1" || type == "L10_Script") {
            // Asserted, since a level of these types with no such banner means the phrase or the
            // script has changed and the check on the first text would say little.
            ASSERT_TRUE(sends) << "level " << L.index;
            // This looks at the text as stored, before Expand puts in the words of a device, so it
            // finds the control's name and not a key or button label.
            EXPECT_NE(L.script->texts[0].find("Mount"), std::string::npos) << "level " << L.index;
            ++levels;
        }
    }
    // Guards against a pass in which the loop matched few levels or none.
    EXPECT_GE(levels, 14);
}

// Every type of the table, on a shipped level that uses it, is held to its own shape.
TEST(LevelScriptTable, EachTypeRefusesDataShortOfItsShape) {
    // Parsed once and then copied for each cut, so the cuts never build on one another.
    const auto file = test::ShippedLevels();
    int checked = 0;
    for (const LevelScriptType& t : LevelScriptTypes()) {
        // Comparing addresses, not names, also catches two entries with the same name: the lookup
        // can return only one of them, so the other would fail here.
        EXPECT_EQ(FindLevelScriptType(t.name), &t);
        // Ends on the first level whose script has this type. Levels without a script count as an
        // empty object with an empty type and are passed over.
        size_t k = 0;
        while (k < file["levels"].size() && file["levels"][k].value("script", nlohmann::json::object()).value("type", "") != t.name) ++k;
        if (k == file["levels"].size()) continue;  // no shipped level plays it yet
        ++checked;
        // The messages give the level's index, which need not equal its place k in the list.
        const int index = file["levels"][k]["index"];
        // Ends just before the field name, so that each cut adds its own quoted name and the whole
        // place is matched, not just the name somewhere in the message.
        const std::string at = "level " + std::to_string(index) + ": script: field ";
        struct Cut {
            const char* field;
            std::function<void(nlohmann::json&)> cut;
        };
        // Each cut takes the data just below what the type's shape asks for. One step fewer than
        // shape.steps is the closest value that must fail, so a bound that is off by one is
        // caught.
        std::vector<Cut> cuts = {
            {"\"objectives\"", [&](auto& s) { s["objectives"] = t.shape.steps - 1; }},
        };
        // Erasing from place texts - 1 to the end leaves one entry too few: a type that needs 3
        // keeps 2, however many the level has. The guard matters because with 0 the erase would
        // begin before the start of the list.
        if (t.shape.texts > 0)
            cuts.push_back({"\"texts\"", [&](auto& s) { s["texts"].erase(s["texts"].begin() + static_cast<long>(t.shape.texts) - 1, s["texts"].end()); }});
        // The same cut for activities, with the same need for the guard.
        if (t.shape.activities > 0)
            cuts.push_back({"\"activities\"", [&](auto& s) { s["activities"].erase(s["activities"].begin() + static_cast<long>(t.shape.activities) - 1, s["activities"].end()); }});
        // Only types whose shape calls for a machine are tested without one; for the others the
        // field may be absent.
        if (t.shape.machine) cuts.push_back({"\"machineType\"", [](auto& s) { s.erase("machineType"); }});
        if (t.shape.spawn) cuts.push_back({"\"spawn\"", [](auto& s) { s.erase("spawn"); }});
        for (auto& c : cuts) {
            auto j = file;
            // Changes only the script of the level found above, so a refusal can be put down to
            // this cut.
            c.cut(j["levels"][k]["script"]);
            std::string err;
            EXPECT_FALSE(LevelData::Parse(j.dump(), "levels.json", &err)) << t.name << " " << c.field;
            EXPECT_NE(err.find(at + c.field), std::string::npos) << t.name << ": " << err;
        }
    }
    // Types that no shipped level uses are skipped, so this bound makes sure that at least 7 were
    // put to the test.
    EXPECT_GE(checked, 7);
    std::string err;
    // Puts the shipped levels back in use, whatever the attempts above left, and confirms that the
    // uncut file still loads.
    ASSERT_TRUE(LevelData::Load(LevelData::DefaultPath(), &err)) << err;
}

}  // namespace
}  // namespace hm::content

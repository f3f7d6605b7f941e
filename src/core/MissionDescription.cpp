/*
 * Looks up the chosen level in two fixed tables each frame and writes the results to the labels.
 * Both tables are function-local statics, built on first use and handed out by reference.
 */
#include "core/MissionDescription.h"

#include <cstdio>

#include "core/GameManager.h"
#include "platform/ui/Text.h"

namespace hm {

const std::array<std::string, 22>& MissionDescription::Objective_Text() {
    // The position is the level number counted from 0, so inserting or moving an entry changes the
    // text of the levels after it.
    static const std::array<std::string, 22> texts = {
        "Clear The Corn Feild using Plaining Machine",
        "Plow The Cron feild to prepare it for Seeding",
        "Its time for Seeding the Fields",
        "Water The Fields",
        "Spray Pesticides",
        "GOOD WORK! NOW GO TO THE FEILD AND SPRAY THE PESTICIDES.",
        "Harvest The Corn Field Using Corn Harvestor",
        "Sell The CORNS to Market in City",
        "Take The Truck Back To The Field.",
        "Sell Some Animals to Market in City",
        "Take The Truck Back To The Field.",
        "Clear The Wheat Feild using Plaining Machine",
        "Plow The WHEAT feild to prepare it for Seeding",
        "Its time for Seeding the Fields",
        "Water The Fields",
        "Spray Pesticides",
        "GOOD WORK! NOW GO TO THE FEILD AND SPRAY THE PESTICIDES.",
        "Harvest The Wheat Farm Using Wheat Harvestor",
        "Sell The Grains to Market in City",
        "Take The Truck Back To The Field.",
        "Sell Some Animals to Market in City.",
        "Take The Truck Back To The Field.",
    };
    return texts;
}

const std::vector<int>& MissionDescription::rewards() {
    static const std::vector<int> table = {0};
    return table;
}

std::string FormatCoins(int amount) {
    char buf[32];
    // The width is a minimum and includes a minus sign: 50 gives "0050", 12345 stays whole and -5
    // gives "-005".
    std::snprintf(buf, sizeof buf, "%04d", amount);
    return buf;
}

void MissionDescription::Update() {
    const int level = GameManager::levels;
    // Outside the text table both labels keep what they last showed.
    if (level < 0 || level >= static_cast<int>(Objective_Text().size())) return;
    if (ObjectiveTextFields) ObjectiveTextFields->text = Objective_Text()[static_cast<size_t>(level)];
    // The reward table may be shorter than the texts; a level beyond its end leaves the reward
    // label as it was.
    if (level < static_cast<int>(rewards().size()) && reward)
        reward->text = FormatCoins(rewards()[static_cast<size_t>(level)]);
}

}  // namespace hm

#pragma once
// Every key the game keeps in the saved progress, in one place: a key read in one file and
// written in another can no longer drift apart. The classes that own a key by name
// (GameManager::money, GUI_Handler::UnlockedLevels, ...) refer to these.
namespace hm::keys {

// Progress.
inline constexpr const char* money = "money";
inline constexpr const char* unlockedLevels = "unlockedlevel";
inline constexpr const char* mode = "Mode";  // farms open: 1 the corn farm, 2 the wheat farm too
inline constexpr const char* firstCharacter = "c1";
inline constexpr const char* controlUsed = "controlUsed";

// The garage: a scheme's key holds its price until it is bought, then its index.
inline constexpr const char* ownershipPrefixes[3] = {"Tractor", "WheatHarvester", "CornHarvester"};
inline constexpr const char* checkLocking = "checkLocking";  // the prices have been written once

// The daily reward.
inline constexpr const char* dailyRewardDay = "MyDailyReward";  // day of the year last claimed
inline constexpr const char* dailyRewardStep = "dayno";         // claims made so far

// The first launch.
inline constexpr const char* termsShown = "TermsShown";
inline constexpr const char* userConsent = "userConsent";

// Rating.
inline constexpr const char* rateus = "rateus";
inline constexpr const char* isRated = "israted";

// Settings.
inline constexpr const char* soundStatus = "soundStatus";  // 0 (absent) is on
inline constexpr const char* musicStatus = "musicStatus";  // 0 (absent) is on
inline constexpr const char* volume = "Sound";             // 1 or 2, from the settings panel
inline constexpr const char* quality = "qualityLevel";
inline constexpr const char* textSize = "textSize";
inline constexpr const char* steering = "SteeringMode";
inline constexpr const char* renderScale = "renderScale";
inline constexpr const char* frameCap = "frameCap";

}  // namespace hm::keys

#pragma once
// Reporting hooks the level flow calls with screen names, progression texts and level numbers.
// The game keeps them as hooks for a reporting back end; they send nothing.
#include <string>

namespace hm {

class GA_Analytics {
public:
    static void LogScreen(const std::string& ScreenName) {}
    static void LogEvent(const std::string& EventType, const std::string& EventName, int Value) {}
    static void GamePlayStart(int currentLevel) {}
    static void GamePlayComplete(int currentLevel) {}
    static void GamePlayFail(int currentLevel) {}
    static void AddVirtualCurrency(const std::string& currencyType, float amountToAdd, const std::string& sourceType) {}
    static void RemoveVirtualCurrency(const std::string& currencyType, float amountToRemove,
                                      const std::string& itemCategory, const std::string& itemName) {}
};

}  // namespace hm

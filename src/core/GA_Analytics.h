#pragma once
// Reporting hooks the level flow calls with screen names, progression texts and level numbers.
// The game keeps them as hooks for a reporting back end; they send nothing. Each call is kept
// in this run's trace (and the debug log), so the order the flow calls them in can be checked.
#include <string>
#include <vector>

namespace hm {

class GA_Analytics {
public:
    static void LogScreen(const std::string& ScreenName);
    static void LogEvent(const std::string& EventType, const std::string& EventName, int Value);
    static void GamePlayStart(int currentLevel);
    static void GamePlayComplete(int currentLevel);
    static void GamePlayFail(int currentLevel);
    static void AddVirtualCurrency(const std::string& currencyType, float amountToAdd, const std::string& sourceType);
    static void RemoveVirtualCurrency(const std::string& currencyType, float amountToRemove,
                                      const std::string& itemCategory, const std::string& itemName);

    // "LogScreen: Loading Gameplay", "LogEvent: Level Progression | Level 1 ... | 0",
    // "GamePlayStart: 1", in call order.
    static const std::vector<std::string>& trace();
    static void ClearTrace();
};

}  // namespace hm

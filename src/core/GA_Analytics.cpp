/*
 * Turns each reporting call into one line of text that note writes to the debug log and then
 * appends to a single in-memory list, the same list that trace exposes and ClearTrace empties.
 */
#include "core/GA_Analytics.h"

#include <spdlog/spdlog.h>

namespace hm {

namespace {
// Built on the first call and kept for the rest of the run, so the hooks and the trace readers
// share one list.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}
// The log line has to come first: the move below hands the text over to the list.
void note(std::string line) {
    spdlog::debug("hook {}", line);
    calls().push_back(std::move(line));
}
}  // namespace

void GA_Analytics::LogScreen(const std::string& ScreenName) { note("LogScreen: " + ScreenName); }
void GA_Analytics::LogEvent(const std::string& EventType, const std::string& EventName, int Value) {
    note("LogEvent: " + EventType + " | " + EventName + " | " + std::to_string(Value));
}
void GA_Analytics::GamePlayStart(int currentLevel) { note("GamePlayStart: " + std::to_string(currentLevel)); }
void GA_Analytics::GamePlayComplete(int currentLevel) { note("GamePlayComplete: " + std::to_string(currentLevel)); }
void GA_Analytics::GamePlayFail(int currentLevel) { note("GamePlayFail: " + std::to_string(currentLevel)); }
void GA_Analytics::AddVirtualCurrency(const std::string& currencyType, float amountToAdd, const std::string& sourceType) {
    note("AddVirtualCurrency: " + currencyType);
}
void GA_Analytics::RemoveVirtualCurrency(const std::string& currencyType, float amountToRemove,
                                         const std::string& itemCategory, const std::string& itemName) {
    note("RemoveVirtualCurrency: " + currencyType);
}

// Gives the live list, not a copy: later hooks lengthen it.
const std::vector<std::string>& GA_Analytics::trace() { return calls(); }
void GA_Analytics::ClearTrace() { calls().clear(); }

}  // namespace hm

#pragma once
// Coin arithmetic that saturates at the int range instead of overflowing: a balance near the
// top stays at the top, and a saved balance that is already past it was clamped when read.
#include <climits>
#include <cstdint>

namespace hm {

inline int AddCoins(int balance, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace hm

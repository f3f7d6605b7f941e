#pragma once
// What a level pays for, as its completion panel breaks the coins down.

namespace hm {

enum class Earning { Hitch = 0, Gates = 1, Field = 2, Level = 3, kCount = 4 };

}  // namespace hm

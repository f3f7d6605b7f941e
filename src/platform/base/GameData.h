#pragma once
// Where the game's own data files (levels, vehicle tuning, services) are: $HARROWMERE_DATA when
// set; else <prefix>/share/harrowmere beside an installed binary (<prefix>/bin/harrowmere);
// else the source tree's data/ the build was made from.
#include <filesystem>
#include <string_view>

namespace hm {

const std::filesystem::path& GameDataDir();
std::filesystem::path GameDataFile(std::string_view name);

}  // namespace hm

#pragma once
// The running program's own file, where the system can tell it.
#include <filesystem>
#include <optional>

namespace hm::os {

std::optional<std::filesystem::path> ExecutablePath();

}  // namespace hm::os

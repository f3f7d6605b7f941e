#include "platform/os/ExecutablePath.h"

#include <system_error>

namespace hm::os {

std::optional<std::filesystem::path> ExecutablePath() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) return exe;
#endif
    // An Android app's code lives in its package, not beside its assets: nothing to find there.
    return std::nullopt;
}

}  // namespace hm::os

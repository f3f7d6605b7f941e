#include "platform/os/ProcessStart.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace hm::os {

double ProcessStartBootMs() {
#if defined(__linux__)
    // Field 22 of /proc/self/stat, in clock ticks since boot (Android's kernel has it too, but
    // an app may not be let read it: then NaN, as anywhere else).
    std::ifstream in("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos) return NAN;
    // Fields after the command name start at field 3.
    std::size_t pos = close + 2;
    for (int field = 3; field < 22 && pos < s.size(); ++field) {
        pos = s.find(' ', pos);
        if (pos == std::string::npos) return NAN;
        ++pos;
    }
    const double ticks = std::strtod(s.c_str() + pos, nullptr);
    const long hz = sysconf(_SC_CLK_TCK);
    if (ticks <= 0 || hz <= 0) return NAN;
    return ticks * 1000.0 / static_cast<double>(hz);
#else
    return NAN;
#endif
}

}  // namespace hm::os

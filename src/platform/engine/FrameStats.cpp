#include "platform/engine/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <unistd.h>

namespace hm {

namespace {

double percentile(std::vector<float> v, double p) {
    if (v.empty()) return 0.0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(v.size()));
    const std::size_t i = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(v.size()))) - 1;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

double nowMs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The process start on CLOCK_BOOTTIME, from /proc/self/stat (field 22, in clock ticks); NaN
// when it cannot be read.
double kernelStartMs() {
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
}

// Taken while the program's statics are set up, after the loader mapped every library.
const double gStaticInitBootMs = nowMs(CLOCK_BOOTTIME);

}  // namespace

void FrameStats::Clear() { *this = FrameStats{}; }

void FrameStats::Record(double frameMs, double cpuMs, int drawCalls, std::int64_t triangles) {
    if (frameMs_.empty()) startupMs_ = MsSinceProcessStart();
    frameMs_.push_back(static_cast<float>(frameMs));
    cpuMs_.push_back(static_cast<float>(cpuMs));
    drawCallsMax_ = std::max(drawCallsMax_, drawCalls);
    trianglesMax_ = std::max(trianglesMax_, triangles);
}

double FrameStats::framePercentile(double p) const { return percentile(frameMs_, p); }
double FrameStats::cpuPercentile(double p) const { return percentile(cpuMs_, p); }

double FrameStats::MsSinceProcessStart() {
    const double now = nowMs(CLOCK_BOOTTIME);
    // The kernel's start time is truncated to a clock tick, so this errs by at most one tick
    // (10 ms) on the long side; without /proc the static-init clock stands in.
    const double kernel = kernelStartMs();
    const double start = std::isnan(kernel) ? gStaticInitBootMs : kernel;
    return now - start;
}

double FrameStats::ThreadCpuMs() { return nowMs(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace hm

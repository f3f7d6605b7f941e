#include "platform/engine/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <time.h>
#include <unistd.h>

#include "platform/os/ProcessStart.h"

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

// Taken while the program's statics are set up, after the loader mapped every library.
const double gStaticInitBootMs = nowMs(CLOCK_BOOTTIME);

}  // namespace

void FrameStats::Clear() { *this = FrameStats{}; }

void FrameStats::Record(const FrameSample& f) {
    if (intervalMs_.empty()) startupMs_ = MsSinceProcessStart();
    intervalMs_.push_back(static_cast<float>(f.intervalMs));
    workMs_.push_back(static_cast<float>(f.workMs));
    cpuMs_.push_back(static_cast<float>(f.cpuMs));
    processCpuMs_.push_back(static_cast<float>(f.processCpuMs));
    drawCallsMax_ = std::max(drawCallsMax_, f.drawCalls);
    trianglesMax_ = std::max(trianglesMax_, f.triangles);
}

double FrameStats::intervalPercentile(double p) const { return percentile(intervalMs_, p); }
double FrameStats::workPercentile(double p) const { return percentile(workMs_, p); }
double FrameStats::cpuPercentile(double p) const { return percentile(cpuMs_, p); }
double FrameStats::processCpuPercentile(double p) const { return percentile(processCpuMs_, p); }

double FrameStats::MsSinceProcessStart() {
    const double now = nowMs(CLOCK_BOOTTIME);
    // The kernel's start time is truncated to a clock tick, so this errs by at most one tick
    // (10 ms) on the long side; without /proc the static-init clock stands in.
    const double kernel = os::ProcessStartBootMs();
    const double start = std::isnan(kernel) ? gStaticInitBootMs : kernel;
    return now - start;
}

double FrameStats::ThreadCpuMs() { return nowMs(CLOCK_THREAD_CPUTIME_ID); }
double FrameStats::ProcessCpuMs() { return nowMs(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace hm

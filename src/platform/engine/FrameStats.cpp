#include "platform/engine/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <time.h>
#include <unistd.h>

#include "platform/os/ProcessStart.h"

namespace hm {

namespace {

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
    if (intervalMs_.count() == 0) startupMs_ = MsSinceProcessStart();
    intervalMs_.Add(f.intervalMs);
    intervalSumMs_ += f.intervalMs;
    workMs_.Add(f.workMs);
    cpuMs_.Add(f.cpuMs);
    processCpuMs_.Add(f.processCpuMs);
    drawCallsMax_ = std::max(drawCallsMax_, f.drawCalls);
    trianglesMax_ = std::max(trianglesMax_, f.triangles);
}

double FrameStats::intervalPercentile(double p) const { return intervalMs_.Percentile(p); }
double FrameStats::workPercentile(double p) const { return workMs_.Percentile(p); }
double FrameStats::cpuPercentile(double p) const { return cpuMs_.Percentile(p); }
double FrameStats::processCpuPercentile(double p) const { return processCpuMs_.Percentile(p); }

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

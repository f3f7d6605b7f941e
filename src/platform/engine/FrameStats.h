#pragma once
// What each frame of a run cost, for the report: the interval from the frame's present to the
// one before it (what the player sees: a frame cap's wait and any GPU wait included), the
// frame's own work (its start to its present, no cap's wait), the main thread's CPU time (time
// blocked on the GPU or the display excluded), the whole process's CPU time (the driver's and
// the rasteriser's threads too), the renderer's draw calls and triangles, and the time from the
// process start to the end of the first frame.
// The memory it takes is the same after ten frames or a hundred million.
#include <cstdint>

#include "platform/engine/PercentileHistogram.h"

namespace hm {

struct FrameSample {
    double intervalMs = 0.0;
    double workMs = 0.0;
    double cpuMs = 0.0;
    double processCpuMs = 0.0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

class FrameStats {
public:
    void Clear();
    void Record(const FrameSample& f);

    std::uint64_t frames() const { return intervalMs_.count(); }
    // Nearest-rank percentiles (0..100); 0 for an empty run.
    double intervalPercentile(double p) const;
    // The mean interval (0 for an empty run): the run's frames' share of the wall time, what a
    // timer outside the process sees of them.
    double intervalMean() const { return frames() ? intervalSumMs_ / static_cast<double>(frames()) : 0.0; }
    double workPercentile(double p) const;
    double cpuPercentile(double p) const;
    double processCpuPercentile(double p) const;
    int drawCallsMax() const { return drawCallsMax_; }
    std::int64_t trianglesMax() const { return trianglesMax_; }
    // Milliseconds from the process start to the end of the first frame; -1 before it.
    double startupMs() const { return startupMs_; }

    // Milliseconds since this process started (the kernel's start time: at most one clock
    // tick, 10 ms, too long).
    static double MsSinceProcessStart();
    // CPU time the calling thread, or the whole process, has used, in milliseconds.
    static double ThreadCpuMs();
    static double ProcessCpuMs();

private:
    PercentileHistogram intervalMs_, workMs_, cpuMs_, processCpuMs_;
    double intervalSumMs_ = 0.0;
    int drawCallsMax_ = 0;
    std::int64_t trianglesMax_ = 0;
    double startupMs_ = -1.0;
};

}  // namespace hm

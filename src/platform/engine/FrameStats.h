#pragma once
// What each frame of a run cost, for the report: wall time of the frame (GPU waits included),
// main-thread CPU time (time blocked on the GPU or the display excluded), the renderer's draw
// calls and triangles, and the time from the process start to the end of the first frame.
#include <cstdint>
#include <vector>

namespace hm {

class FrameStats {
public:
    void Clear();
    void Record(double frameMs, double cpuMs, int drawCalls, std::int64_t triangles);

    std::size_t frames() const { return frameMs_.size(); }
    // Nearest-rank percentile (0..100); 0 for an empty run.
    double framePercentile(double p) const;
    double cpuPercentile(double p) const;
    int drawCallsMax() const { return drawCallsMax_; }
    std::int64_t trianglesMax() const { return trianglesMax_; }
    // Milliseconds from the process start to the end of the first frame; -1 before it.
    double startupMs() const { return startupMs_; }

    // Milliseconds since this process started (the kernel's start time: at most one clock
    // tick, 10 ms, too long).
    static double MsSinceProcessStart();
    // CPU time the calling thread has used, in milliseconds.
    static double ThreadCpuMs();

private:
    std::vector<float> frameMs_, cpuMs_;
    int drawCallsMax_ = 0;
    std::int64_t trianglesMax_ = 0;
    double startupMs_ = -1.0;
};

}  // namespace hm

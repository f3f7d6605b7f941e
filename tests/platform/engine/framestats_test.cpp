// The frame figures of the report: nearest-rank percentiles, maxima, and the start-up time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <time.h>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/FrameStats.h"

namespace hm {
namespace {

TEST(FrameStats, PercentilesAreNearestRank) {
    struct Case {
        std::vector<double> frames;
        double p, want;
    };
    const Case cases[] = {
        {{}, 50, 0.0},
        {{7}, 99, 7.0},
        {{4, 1, 3, 2}, 50, 2.0},
        {{4, 1, 3, 2}, 99, 4.0},
        // One slow frame in a hundred is the p99; two in a hundred lift it.
        {std::vector<double>(99, 1.0), 99, 1.0},
    };
    // Each series keeps its own order: the interval, the work, the thread's and the process's CPU.
    for (const Case& c : cases) {
        FrameStats s;
        for (double f : c.frames) s.Record({f, f / 2, f / 4, f * 2, 0, 0});
        SCOPED_TRACE(testing::Message() << c.frames.size() << " frames, p" << c.p);
        EXPECT_DOUBLE_EQ(s.intervalPercentile(c.p), c.want);
        EXPECT_DOUBLE_EQ(s.workPercentile(c.p), c.want / 2);
        EXPECT_DOUBLE_EQ(s.cpuPercentile(c.p), c.want / 4);
        EXPECT_DOUBLE_EQ(s.processCpuPercentile(c.p), c.want * 2);
    }
    FrameStats s;
    for (int i = 0; i < 99; ++i) s.Record({1.0, 1.0, 1.0, 1.0, 0, 0});
    s.Record({50.0, 1.0, 1.0, 1.0, 0, 0});
    EXPECT_DOUBLE_EQ(s.intervalPercentile(99), 1.0);
    s.Record({60.0, 1.0, 1.0, 1.0, 0, 0});
    EXPECT_DOUBLE_EQ(s.intervalPercentile(99), 50.0);
    EXPECT_DOUBLE_EQ(s.intervalPercentile(100), 60.0);
    EXPECT_DOUBLE_EQ(s.workPercentile(100), 1.0);
    // The mean counts every frame's interval: the two slow ones move it, not the median.
    EXPECT_DOUBLE_EQ(s.intervalMean(), (99.0 + 50.0 + 60.0) / 101.0);
    EXPECT_DOUBLE_EQ(s.intervalPercentile(50), 1.0);
    EXPECT_DOUBLE_EQ(FrameStats{}.intervalMean(), 0.0);
}

TEST(FrameStats, KeepsTheMaximaAndTheFirstFramesEnd) {
    FrameStats s;
    EXPECT_LT(s.startupMs(), 0.0);
    s.Record({1, 1, 1, 1, 120, 5000});
    const double startup = s.startupMs();
    EXPECT_GT(startup, 0.0);
    EXPECT_LE(startup, FrameStats::MsSinceProcessStart());
    s.Record({1, 1, 1, 1, 80, 9000});
    s.Record({1, 1, 1, 1, 40, 10});
    EXPECT_EQ(s.drawCallsMax(), 120);
    EXPECT_EQ(s.trianglesMax(), 9000);
    EXPECT_DOUBLE_EQ(s.startupMs(), startup);  // later frames do not move it
}

TEST(FrameStats, ThreadCpuTimeCountsWorkNotSleep) {
    const double t0 = FrameStats::ThreadCpuMs();
    // Volatile forces every pass to be carried out, so the loop costs CPU time.
    volatile double x = 0;
    for (int i = 0; i < 3'000'000; ++i) x = x + 1e-9 * i;
    const double worked = FrameStats::ThreadCpuMs() - t0;
    EXPECT_GT(worked, 0.0);
    const double t1 = FrameStats::ThreadCpuMs();
    struct timespec ts{0, 30'000'000};
    nanosleep(&ts, nullptr);
    // A wall clock would show at least the 30 ms slept.
    EXPECT_LT(FrameStats::ThreadCpuMs() - t1, 10.0);
}

TEST(FrameStats, ProcessCpuTimeCountsEveryThread) {
    const double thread0 = FrameStats::ThreadCpuMs(), process0 = FrameStats::ProcessCpuMs();
    std::thread worker([] {
        const double t0 = FrameStats::ThreadCpuMs();
        volatile double x = 0;
        while (FrameStats::ThreadCpuMs() - t0 < 40.0) x = x + 1.0;
    });
    worker.join();
    EXPECT_LT(FrameStats::ThreadCpuMs() - thread0, 10.0) << "the waiting thread did no work";
    EXPECT_GE(FrameStats::ProcessCpuMs() - process0, 40.0) << "the worker's CPU time is the process's too";
}

// A window run's frame cap: the player sees frames at the cap's rate, so the interval holds the
// wait, while the frame's own work does not.
TEST(FrameStats, AFrameCapsWaitIsInTheIntervalAndNotInTheWork) {
    Engine& e = Engine::instance();
    EngineConfig c;
    c.headless = false;  // the cap applies to window runs; no module opens a window here
    c.maxFrames = 12;
    e.Configure(c);
    e.SetFrameCap(50);
    e.Run();
    e.SetFrameCap(0);
    e.Configure(EngineConfig{});
    const FrameStats& s = e.frameStats();
    ASSERT_EQ(s.frames(), 12u);
    // Frames start on the cap's grid: twelve of them span at least eleven periods, and the
    // intervals hold the waits (one frame late on a busy machine lets the next come early).
    EXPECT_GE(e.wallSeconds(), 11 * 0.0195);
    EXPECT_GE(s.intervalPercentile(90), 19.5);
    // Frames with nothing in them take a small part of their period.
    EXPECT_LT(s.workPercentile(50), 10.0);
}

}  // namespace
}  // namespace hm

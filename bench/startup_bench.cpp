// Goal 3: cold start to the end of the first frame of a level against the splash scene's,
// headless and in a window (the game's own startup_ms, median of interleaved runs), and the
// peak resident memory of a level played for a while in each (the kernel's count for the
// child process).
// Usage: startup_bench [--runs N] [--level N] [--frames N]
#include <cstdio>

#include "BenchSupport.h"

int main(int argc, char** argv) {
    using namespace hm;
    const std::string bin = bench::GameBinary(argv[0]);
    const int runs = bench::ArgInt(argc, argv, "--runs", 5);
    const int level = bench::ArgInt(argc, argv, "--level", 1) - 1;
    const int frames = bench::ArgInt(argc, argv, "--frames", 600);
    bool allMet = true;
    std::printf("cold start to the end of the first frame (median of %d interleaved runs), peak RSS\n", runs);
    std::printf("  %-9s %10s %10s %8s %12s %10s\n", "mode", "splash_ms", "level_ms", "ratio", "peak_rss_mb", "rss_goal");
    for (bool window : {false, true}) {
        const std::vector<std::string> env = window ? bench::WindowEnv() : std::vector<std::string>{};
        std::vector<std::string> mode;
        if (!window) mode.push_back("--headless");
        std::vector<double> splash, play;
        for (int i = 0; i < runs; ++i) {
            auto a = mode, b = mode;
            a.insert(a.end(), {"--scene", "Splash", "--max-frames", "1"});
            b.insert(b.end(), {"--level", std::to_string(level), "--max-frames", "1"});
            auto ra = bench::RunGame(bin, a, env), rb = bench::RunGame(bin, b, env);
            if (!ra.ok || !rb.ok) {
                std::printf("  %s: %s\n", window ? "window" : "headless", (ra.ok ? rb : ra).error.c_str());
                return 1;
            }
            splash.push_back(ra.report["startup_ms"].get<double>());
            play.push_back(rb.report["startup_ms"].get<double>());
        }
        // Peak memory over a stretch of play with the autopilot.
        auto m = mode;
        m.insert(m.end(), {"--level", std::to_string(level), "--autopilot", "--max-frames", std::to_string(frames),
                           "--fixed-step", "0.05"});
        auto rm = bench::RunGame(bin, m, env);
        const double s = bench::Median(splash), p = bench::Median(play);
        const double rssGoal = window ? 150.0 : 40.0;
        const bool met = p / s <= 3.0 && rm.ok && rm.peakRssMb <= rssGoal;
        allMet = allMet && met;
        std::printf("  %-9s %10.1f %10.1f %7.2fx %12.1f %10.0f  %s\n", window ? "window" : "headless", s, p, p / s,
                    rm.peakRssMb, rssGoal, met ? "MET" : "NOT MET");
    }
    std::printf("  goal: a level's cold start at most 3x the splash's; peak RSS at most 150 MB windowed, 40 MB "
                "headless  %s\n",
                allMet ? "MET" : "NOT MET");
    return 0;
}

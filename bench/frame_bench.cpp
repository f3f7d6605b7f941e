// Goals 2 and 4, in a window at 1280x720 on this machine's renderer (Mesa through SDL's
// offscreen driver unless a display is set), at the default quality of a first start:
//  - the splash scene's frame time against the Game scene's, p50 and p99 from the game's
//    report, and their ratio;
//  - per level, played by the autopilot: frame time, main-thread CPU per frame (time blocked
//    on the GPU excluded), draw calls and triangles of the busiest frame.
// Usage: frame_bench [--frames N] [--levels a,b,c] [--step S] [--gles]
#include <cstdio>
#include <sstream>

#include "BenchSupport.h"

namespace {

using namespace hm;

std::vector<int> ParseLevels(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--levels") {
            std::vector<int> out;
            std::stringstream ss(argv[i + 1]);
            for (std::string t; std::getline(ss, t, ',');) out.push_back(std::stoi(t) - 1);
            return out;
        }
    std::vector<int> all;
    for (int i = 0; i < 22; ++i) all.push_back(i);
    return all;
}

std::string Arg(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = bench::GameBinary(argv[0]);
    const int frames = bench::ArgInt(argc, argv, "--frames", 600);
    // Game seconds a frame advances: the levels' busiest parts come sooner with a longer step.
    const std::string step = Arg(argc, argv, "--step", "0.05");
    std::vector<std::string> extra;
    if (bench::HasFlag(argc, argv, "--gles")) extra.push_back("--gles");
    const auto env = bench::WindowEnv();
    auto common = [&](std::vector<std::string> a) {
        a.insert(a.end(), extra.begin(), extra.end());
        a.insert(a.end(), {"--max-frames", std::to_string(frames), "--fixed-step", step});
        return a;
    };

    // The splash moves on after two seconds: its frames stay within them.
    std::vector<std::string> splashArgs = {"--scene", "Splash", "--max-frames", "100", "--fixed-step", "0.016666667"};
    splashArgs.insert(splashArgs.end(), extra.begin(), extra.end());
    auto splash = bench::RunGame(bin, splashArgs, env);
    if (!splash.ok) {
        std::printf("splash: %s\n", splash.error.c_str());
        return 1;
    }
    const double sp50 = splash.report["frame_ms_p50"], sp99 = splash.report["frame_ms_p99"];
    std::printf("window 1280x720, %d frames a run, default quality of a first start\n", frames);
    std::printf("  %-8s %9s %9s %9s %10s %10s %8s\n", "scene", "frame_p50", "frame_p99", "cpu_p99", "draws_max",
                "tris_max", "x_splash");
    std::printf("  %-8s %9.2f %9.2f %9.2f %10d %10lld %8s\n", "Splash", sp50, sp99,
                splash.report["cpu_ms_p99"].get<double>(), splash.report["draw_calls_max"].get<int>(),
                splash.report["triangles_max"].get<long long>(), "1.00");
    double worstRatio = 0, worstCpu = 0;
    int worstDraws = 0, ratioLevel = 0, cpuLevel = 0, drawLevel = 0;
    for (int level : ParseLevels(argc, argv)) {
        auto r = bench::RunGame(bin, common({"--level", std::to_string(level), "--autopilot"}), env);
        if (!r.ok) {
            std::printf("  level %d: %s\n", level + 1, r.error.c_str());
            continue;
        }
        const double p99 = r.report["frame_ms_p99"], cpu = r.report["cpu_ms_p99"];
        const int draws = r.report["draw_calls_max"];
        std::printf("  level %-2d %9.2f %9.2f %9.2f %10d %10lld %8.2f\n", level + 1, r.report["frame_ms_p50"].get<double>(),
                    p99, cpu, draws, r.report["triangles_max"].get<long long>(), p99 / sp99);
        std::fflush(stdout);
        if (p99 / sp99 > worstRatio) worstRatio = p99 / sp99, ratioLevel = level + 1;
        if (cpu > worstCpu) worstCpu = cpu, cpuLevel = level + 1;
        if (draws > worstDraws) worstDraws = draws, drawLevel = level + 1;
    }
    std::printf("  Game p99 / Splash p99, worst (level %d): %.2fx   (goal: at most 2x)  %s\n", ratioLevel, worstRatio,
                worstRatio <= 2.0 ? "MET" : "NOT MET");
    std::printf("  main-thread CPU p99, worst (level %d): %.2f ms   (goal: at most 4 ms)  %s\n", cpuLevel, worstCpu,
                worstCpu <= 4.0 ? "MET" : "NOT MET");
    std::printf("  draw calls of a frame, worst (level %d): %d   (goal: at most 150)  %s\n", drawLevel, worstDraws,
                worstDraws <= 150 ? "MET" : "NOT MET");
    return 0;
}

// The phone budget: a phone's screen (2400x1080) on four cores, against the floor of this GL at
// the same size and cores (a window that clears and draws one textured full-screen triangle a
// frame), with the settings a fresh install picks. Prints in one run:
//  - the floor, the splash scene and the busiest level (index 14, autopilot): frame interval
//    p50 and p99 (swap to swap), the frame's own work, whole-process CPU per frame, draw calls,
//    peak RSS, and the ratios to the floor;
//  - the report's frame interval against an outside timer (the wall time of two runs of n and
//    2n frames, from fork to exit: their difference is frames n+1 to 2n alone, so it gives
//    their mean interval), with no frame cap and with the 30 frames/s cap, on the main menu.
//    Like is held against like: the report's mean interval over the same frames (the two runs'
//    reported means differenced the same way); the report's median over the long run is
//    printed beside it;
//  - every level headless to its end, game seconds per wall second timed from outside the
//    process, and the peak RSS of the largest.
// The children run on the cores given (taskset's list, default 0-3) with LP_NUM_THREADS set to
// their count, under SDL's offscreen driver unless a display is set.
// Usage: phone_bench [--cpus 0-3] [--frames N] [--size 2400x1080] [--gles] [--game BINARY]
//                    [--repeats R] [--skip-window] [--skip-timer] [--skip-headless]
#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "BenchSupport.h"
#include <spdlog/spdlog.h>

#include "platform/prefs/PlayerPrefs.h"

namespace {

using namespace hm;

std::string Arg(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return fallback;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double rank = std::ceil(p / 100.0 * static_cast<double>(v.size()));
    return v[static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(v.size()))) - 1];
}

double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The floor, in this process: the game's kind of window and context, no vsync, and per frame
// one clear and one textured full-screen triangle, paced as the game paces its frames (after a
// swap, the frame before it must have finished: one frame in flight). Prints one JSON line.
int Floor(int width, int height, int frames, bool gles) {
    setenv("mesa_glthread", "true", 0);  // as the game asks
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const char* head = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const std::string vs = std::string(head) +
                           "out vec2 uv;\nvoid main() {\n vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
                           " uv = p;\n gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n}\n";
    const std::string fs = std::string(head) +
                           "in vec2 uv;\nuniform sampler2D tex;\nout vec4 color;\nvoid main() { color = texture(tex, uv); }\n";
    auto compile = [](GLenum kind, const std::string& src) {
        GLuint s = glCreateShader(kind);
        const char* p = src.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(prog);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "floor: the program does not link\n");
        return 1;
    }
    std::vector<std::uint8_t> px(256 * 256 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 9));
    GLuint tex = 0, vao = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(prog);
    glViewport(0, 0, width, height);
    std::vector<double> intervals, cpu;
    auto last = std::chrono::steady_clock::now();
    double cpuMark = ProcessCpuMs();
    GLsync inFlight = nullptr;
    for (int f = 0; f < frames + 10; ++f) {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(w);
        if (inFlight) {
            glClientWaitSync(inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1) << 40);
            glDeleteSync(inFlight);
        }
        inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        const auto now = std::chrono::steady_clock::now();
        const double c = ProcessCpuMs();
        if (f >= 10) {  // past the first frames' warm-up
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            cpu.push_back(c - cpuMark);
        }
        last = now;
        cpuMark = c;
    }
    std::printf("{\"frame_ms_p50\": %.3f, \"frame_ms_p99\": %.3f, \"process_cpu_ms_p50\": %.3f}\n",
                Percentile(intervals, 50), Percentile(intervals, 99), Percentile(cpu, 50));
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

// Saved settings for a fresh data dir: only the window's size, as a phone's screen gives it.
bench::RunOptions Phone(const std::string& cpus, int width, int height, int frameCap = -1) {
    bench::RunOptions o;
    o.cpus = cpus;
    o.prepare = [=](const std::string& dir) {
        PlayerPrefs::Open(std::filesystem::path(dir) / "prefs.db");
        PlayerPrefs::SetInt("windowWidth", width);
        PlayerPrefs::SetInt("windowHeight", height);
        if (frameCap >= 0) PlayerPrefs::SetInt("frameCap", frameCap);
        PlayerPrefs::Close();
    };
    return o;
}

double Num(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : NAN;
}

int CountCpus(const std::string& list) {
    cpu_set_t set;
    return bench::ParseCpus(list, set) ? CPU_COUNT(&set) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool gles = bench::HasFlag(argc, argv, "--gles");
    const std::string size = Arg(argc, argv, "--size", "2400x1080");
    int width = 2400, height = 1080;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        std::fprintf(stderr, "phone_bench: bad --size %s\n", size.c_str());
        return 2;
    }
    const int frames = bench::ArgInt(argc, argv, "--frames", 600);
    const int repeats = std::max(1, bench::ArgInt(argc, argv, "--repeats", 3));
    if (bench::HasFlag(argc, argv, "--floor-child")) return Floor(width, height, frames, gles);

    spdlog::set_level(spdlog::level::warn);
    const std::string cpus = Arg(argc, argv, "--cpus", "0-3");
    const int cores = CountCpus(cpus);
    if (cores == 0) {
        std::fprintf(stderr, "phone_bench: bad --cpus %s\n", cpus.c_str());
        return 2;
    }
    const std::string self = std::filesystem::weakly_canonical(std::filesystem::path(argv[0])).string();
    // Another build of the game can be measured against the same floor (before and after).
    const std::string bin = Arg(argc, argv, "--game", bench::GameBinary(argv[0]));
    std::vector<std::string> env = bench::WindowEnv();
    env.push_back("LP_NUM_THREADS=" + std::to_string(cores));
    std::vector<std::string> extra;
    if (gles) extra.push_back("--gles");
    int failed = 0;
    auto verdict = [&](bool met) {
        if (!met) ++failed;
        return met ? "MET" : "NOT MET";
    };

    if (!bench::HasFlag(argc, argv, "--skip-window")) {
        std::printf("phone budget: %dx%d on cores %s (%d), LP_NUM_THREADS=%d, %d frames a run%s\n", width, height,
                    cpus.c_str(), cores, cores, frames, gles ? ", GLES 3.0" : "");
        // The floor runs as a child of its own, on the same cores and environment as the game.
        bench::RunOptions floorOpts;
        floorOpts.cpus = cpus;
        std::vector<std::string> floorArgs = {"--floor-child", "--size", size, "--frames", std::to_string(frames)};
        if (gles) floorArgs.push_back("--gles");
        auto floor = bench::RunGame(self, floorArgs, env, floorOpts);
        if (!floor.ok) {
            std::printf("  floor: %s\n", floor.error.c_str());
            return 1;
        }
        const double f50 = Num(floor.report, "frame_ms_p50"), f99 = Num(floor.report, "frame_ms_p99");
        std::printf("  %-22s %9s %9s %9s %11s %7s %8s %7s %7s\n", "run", "frame_p50", "frame_p99", "work_p50",
                    "proc_cpu_ms", "draws", "rss_mb", "x_p50", "x_p99");
        std::printf("  %-22s %9.2f %9.2f %9s %11.2f %7s %8.1f %7.2f %7.2f\n", "floor", f50, f99, "-",
                    Num(floor.report, "process_cpu_ms_p50"), "1", floor.peakRssMb, 1.0, 1.0);
        auto row = [&](const char* name, const bench::GameRun& r) {
            if (!r.ok) {
                std::printf("  %-22s error: %s\n", name, r.error.c_str());
                ++failed;
                return;
            }
            const double p50 = Num(r.report, "frame_ms_p50"), p99 = Num(r.report, "frame_ms_p99");
            std::printf("  %-22s %9.2f %9.2f %9.2f %11.2f %7d %8.1f %7.2f %7.2f   quality %s, view %s\n", name, p50, p99,
                        Num(r.report, "work_ms_p50"), Num(r.report, "process_cpu_ms_p50"),
                        r.report.value("draw_calls_max", 0), r.peakRssMb, p50 / f50, p99 / f50,
                        r.report.value("quality", std::string("?")).c_str(),
                        r.report.contains("view_scale") ? std::to_string(Num(r.report, "view_scale")).substr(0, 4).c_str()
                                                            : "?");
            std::fflush(stdout);
        };
        auto with = [&](std::vector<std::string> a) {
            a.insert(a.end(), extra.begin(), extra.end());
            return a;
        };
        auto splash = bench::RunGame(bin, with({"--scene", "Splash", "--max-frames", "100", "--fixed-step", "0.016666667"}),
                                     env, Phone(cpus, width, height));
        row("splash", splash);
        auto busiest = bench::RunGame(bin,
                                      with({"--level", "14", "--autopilot", "--max-frames", std::to_string(frames),
                                            "--fixed-step", "0.05"}),
                                      env, Phone(cpus, width, height));
        row("level index 14", busiest);
        if (busiest.ok) {
            const double p50 = Num(busiest.report, "frame_ms_p50") / f50, p99 = Num(busiest.report, "frame_ms_p99") / f50;
            std::printf("  busiest level median / floor: %.2fx   (goal: at most 3x)  %s\n", p50, verdict(p50 <= 3.0));
            std::printf("  busiest level p99 / floor:    %.2fx   (goal: at most 5x)  %s\n", p99, verdict(p99 <= 5.0));
            const int draws = busiest.report.value("draw_calls_max", 0);
            std::printf("  draw calls of a frame, most:  %d   (goal: at most 150)  %s\n", draws, verdict(draws <= 150));
            std::printf("  windowed peak RSS:            %.1f MB   (goal: at most 150 MB)  %s\n", busiest.peakRssMb,
                        verdict(busiest.peakRssMb <= 150.0));
        }
    }

    if (!bench::HasFlag(argc, argv, "--skip-timer")) {
        // The outside timer: two runs of n and 2n frames, each timed from fork to exit; their
        // difference is n frames with the start and the exit taken out. Median of three pairs.
        const int n = bench::ArgInt(argc, argv, "--timer-frames", 150);
        // The main menu: frames light and even enough for the 30 frames/s cap to hold on a
        // loaded machine, and no scene change within the run.
        std::printf("\nreport against an outside timer: the main menu at 1280x720 on cores %s, real time (no fixed "
                    "step), %d and %d frames; the report's mean and the outside timer over frames %d to %d, the "
                    "report's median over all %d\n",
                    cpus.c_str(), n, 2 * n, n + 1, 2 * n, 2 * n);
        std::printf("  %-8s %14s %15s %14s %12s %9s\n", "cap", "report_p50_ms", "report_mean_ms", "outside_ms",
                    "work_p50_ms", "diff");
        for (int cap : {0, 30}) {
            std::vector<double> outside, reportedMean, reportedP50, work;
            for (int rep = 0; rep < 3; ++rep) {
                auto runFor = [&](int count) {
                    std::vector<std::string> a = {"--scene", "MainMenu", "--max-frames", std::to_string(count)};
                    a.insert(a.end(), extra.begin(), extra.end());
                    return bench::RunGame(bin, a, env, Phone(cpus, 1280, 720, cap));
                };
                auto shortRun = runFor(n), longRun = runFor(2 * n);
                if (!shortRun.ok || !longRun.ok) {
                    std::printf("  run failed: %s%s\n", shortRun.error.c_str(), longRun.error.c_str());
                    ++failed;
                    continue;
                }
                // Frames n+1 to 2n, both ways: the wall time's difference, and the report's.
                outside.push_back((longRun.outsideSeconds - shortRun.outsideSeconds) * 1000.0 / n);
                reportedMean.push_back((Num(longRun.report, "frame_ms_mean") * (2 * n) - Num(shortRun.report, "frame_ms_mean") * n) / n);
                reportedP50.push_back(Num(longRun.report, "frame_ms_p50"));
                work.push_back(Num(longRun.report, "work_ms_p50"));
            }
            const double o = bench::Median(outside), r = bench::Median(reportedMean);
            const double diff = (r - o) / o;
            std::printf("  %-8s %14.2f %15.2f %14.2f %12.2f %+8.1f%%   (goal: within 10%%)  %s\n",
                        cap ? (std::to_string(cap) + " fps").c_str() : "none", bench::Median(reportedP50), r, o,
                        bench::Median(work), diff * 100.0, verdict(std::fabs(diff) <= 0.10));
            std::fflush(stdout);
        }
    }

    if (!bench::HasFlag(argc, argv, "--skip-headless")) {
        std::printf("\nevery level headless on cores %s, autopilot, fixed step 1/60, to its end, timed from outside "
                    "(fork to exit), %d runs each\n",
                    cpus.c_str(), repeats);
        std::printf("  %5s %10s %7s %7s %9s %12s %10s %10s %8s\n", "index", "outcome", "coins", "frames", "game_s",
                    "outside_s_p50", "x_rt_p50", "x_rt_worst", "rss_mb");
        double worst = 1e30, rss = 0;
        bench::RunOptions o;
        o.cpus = cpus;
        for (int level = 0; level < 22; ++level) {
            std::vector<double> outside;
            bench::GameRun r;
            for (int rep = 0; rep < repeats; ++rep) {
                r = bench::RunGame(bin,
                                   {"--headless", "--level", std::to_string(level), "--autopilot", "--until-level-end",
                                    "--fixed-step", "0.016666667", "--max-frames", "60000"},
                                   {}, o);
                if (!r.ok) break;
                outside.push_back(r.outsideSeconds);
                rss = std::max(rss, r.peakRssMb);
            }
            if (!r.ok) {
                std::printf("  %5d  error: %s\n", level, r.error.c_str());
                worst = 0;
                continue;
            }
            const double game = Num(r.report, "game_seconds");
            const double slowest = *std::max_element(outside.begin(), outside.end());
            worst = std::min(worst, game / slowest);
            std::printf("  %5d %10s %7d %7d %9.1f %12.3f %10.0f %10.0f %8.1f\n", level,
                        r.report.value("outcome", std::string()).c_str(), r.report.value("coins", 0),
                        r.report.value("frames", 0), game, bench::Median(outside), game / bench::Median(outside),
                        game / slowest, r.peakRssMb);
            std::fflush(stdout);
        }
        std::printf("  slowest level, slowest run: %.0fx real time   (goal: at least 1000x on every run)  %s\n", worst,
                    verdict(worst >= 1000));
        std::printf("  headless peak RSS, most: %.1f MB   (goal: at most 40 MB)  %s\n", rss, verdict(rss <= 40.0));
    }
    return failed ? 1 : 0;
}

#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <spdlog/spdlog.h>
#include <thread>

#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace hm {

Engine& Engine::instance() {
    static Engine e;
    return e;
}

void Engine::AddModule(std::shared_ptr<EngineModule> m) { modules_.push_back(std::move(m)); }

void Engine::RemoveModules() {
    for (auto& m : modules_) m->Shutdown();
    modules_.clear();
}

void Engine::Frame(float realDelta) {
    Time::BeginFrame(realDelta);
    for (auto& m : modules_) m->BeginFrame();

    Scene* scene = SceneManager::GetActiveScene();
    if (scene) {
        // Fixed steps in game time: nothing steps while the time scale is 0.
        fixedAccumulator_ += Time::deltaTime();
        const double step = Time::fixedDeltaTime();
        int steps = 0;
        while (fixedAccumulator_ + 1e-7 >= step && steps < 64) {
            Time::SetInFixedStep(true);
            scene->FixedUpdate(static_cast<float>(step));
            Time::SetInFixedStep(false);
            fixedAccumulator_ -= step;
            ++steps;
        }
        if (steps == 64) fixedAccumulator_ = 0.0;  // too far behind: drop the backlog

        scene->RunStarts();
        scene->RunUpdate();
        scene->RunSequences(Time::gameDeltaNow(), Time::unscaledDeltaTime());
        const float alpha = static_cast<float>(std::clamp(fixedAccumulator_ / step, 0.0, 1.0));
        scene->RunBeforeLateUpdate(alpha);
        scene->RunLateUpdate();
        for (auto& m : modules_) m->Render(*scene);
        scene->RunAfterRender();
        scene->RunEndOfFrame();
    }
    SceneManager::ProcessPending();
    if (SceneManager::GetActiveScene() != scene) fixedAccumulator_ = 0.0;
    for (auto& m : modules_) m->EndFrame();

    ++framesRun_;
    gameSeconds_ += Time::deltaTime();
}

void Engine::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void Engine::Run() {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto start = Clock::now();
    auto last = start;
    Clock::time_point lastPresent{}, nextStart = start;
    // One read of each CPU clock a frame (a system call): each frame's CPU time runs from the
    // end of the one before to its own end, bookkeeping included.
    // A headless run has no thread but the main one (no GL driver, no audio device): its
    // process clock is the main thread's, and one read a frame does for both.
    const bool oneThread = config_.headless;
    double processMark = FrameStats::ProcessCpuMs(), cpuMark = oneThread ? processMark : FrameStats::ThreadCpuMs();
    while (!quit_) {
        if (config_.maxFrames >= 0 && static_cast<std::int64_t>(framesRun_) >= config_.maxFrames) break;
        float dt;
        const auto now = Clock::now();
        if (config_.fixedStep > 0.0) {
            dt = static_cast<float>(config_.fixedStep);
        } else {
            dt = std::chrono::duration<float>(now - last).count();
            if (framesRun_ == 0) dt = 1.0f / 60.0f;
        }
        last = now;
        Frame(dt);
        FrameCount count;
        for (auto& m : modules_) m->CountFrame(count);
        const auto done = Clock::now();
        const auto presented = count.presented != Clock::time_point{} ? count.presented : done;
        FrameSample f;
        f.workMs = ms(presented - now);
        f.intervalMs = lastPresent != Clock::time_point{} ? ms(presented - lastPresent) : f.workMs;
        const double process = FrameStats::ProcessCpuMs(), cpu = oneThread ? process : FrameStats::ThreadCpuMs();
        f.cpuMs = cpu - cpuMark;
        f.processCpuMs = process - processMark;
        f.drawCalls = count.drawCalls;
        f.triangles = count.triangles;
        frameStats_.Record(f);
        cpuMark = cpu;
        processMark = process;
        lastPresent = presented;
        wallSeconds_ = std::chrono::duration<double>(done - start).count();
        if (stop_ && stop_()) break;
        // A window without vsync must not spin a core at thousands of frames per second; the
        // player's frame cap spaces frames further. Frame starts keep to a grid of the cap's
        // period, so sleeping late once does not slow the rate below the cap.
        if (!config_.headless && config_.fixedStep <= 0.0) {
            const auto period = frameCap_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameCap_))
                                              : Clock::duration(std::chrono::milliseconds(4));
            nextStart += period;
            const auto t = Clock::now();
            if (nextStart + period < t) nextStart = t;  // far behind: a new grid from here
            if (nextStart > t) std::this_thread::sleep_until(nextStart);
        }
    }
    wallSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace hm

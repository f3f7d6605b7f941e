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
    const auto start = Clock::now();
    auto last = start;
    // One read of the thread's CPU clock a frame (a system call): each frame's CPU time runs
    // from the end of the one before to its own end, bookkeeping included.
    double cpuMark = FrameStats::ThreadCpuMs();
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
        const auto done = Clock::now();
        const double cpu = FrameStats::ThreadCpuMs();
        int draws = 0;
        std::int64_t triangles = 0;
        for (auto& m : modules_) m->CountFrame(draws, triangles);
        frameStats_.Record(std::chrono::duration<double, std::milli>(done - now).count(), cpu - cpuMark, draws, triangles);
        cpuMark = cpu;
        wallSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
        if (stop_ && stop_()) break;
        // A window without vsync must not spin a core at thousands of frames per second; the
        // player's frame cap spaces frames further.
        if (!config_.headless && config_.fixedStep <= 0.0) {
            const auto frameTime = Clock::now() - now;
            const auto least = frameCap_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameCap_))
                                             : Clock::duration(std::chrono::milliseconds(4));
            if (frameTime < least) std::this_thread::sleep_for(least - frameTime);
        }
    }
    wallSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace hm

#pragma once
// The frame loop. One frame: read input, fixed physics steps, Start of new components,
// Update, timed sequences, LateUpdate, render, end of frame (end-of-frame waits, deferred
// destroys, scene switch). Backends (window, renderer, input, audio) plug in as modules.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FrameStats.h"

namespace hm {

class Scene;

// What the modules did in the frame just run, for the frame statistics.
struct FrameCount {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    // When the frame was handed to the display (its swap, and the wait for the frame before
    // it); left empty by a run with nothing on a screen.
    std::chrono::steady_clock::time_point presented{};
};

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual const char* name() const = 0;
    // Start of the frame, before any game code: events and input.
    virtual void BeginFrame() {}
    virtual void Render(Scene&) {}
    // After the scene switch of the frame.
    virtual void EndFrame() {}
    virtual void Shutdown() {}
    // Adds what the module drew in the frame just run.
    virtual void CountFrame(FrameCount&) const {}
};

struct EngineConfig {
    bool headless = false;
    // Seconds of real time each frame advances; 0 measures the wall clock.
    double fixedStep = 0.0;
    std::int64_t maxFrames = -1;
};

class Engine {
public:
    static Engine& instance();

    void Configure(const EngineConfig& c) { config_ = c; }
    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }

    void AddModule(std::shared_ptr<EngineModule> m);
    template <class T>
    T* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    void RemoveModules();

    // Runs frames until a quit request, the frame limit or a stop condition.
    void Run();
    // One frame with the given real delta (tests drive frames with this).
    void Frame(float realDelta);
    // Steps `frames` frames of `dt` real seconds each.
    void Step(int frames, float dt);

    // A window run's frames a second at most (0: none). Runs at a fixed step never wait.
    void SetFrameCap(int fps) { frameCap_ = fps > 0 ? fps : 0; }
    int frameCap() const { return frameCap_; }
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    void ClearQuit() { quit_ = false; }
    // Checked after every frame; true stops Run (e.g. --until-level-end).
    void SetStopCondition(std::function<bool()> fn) { stop_ = std::move(fn); }

    std::uint64_t framesRun() const { return framesRun_; }
    double gameSeconds() const { return gameSeconds_; }
    double wallSeconds() const { return wallSeconds_; }
    // Per-frame costs of Run's frames (the report's frame figures).
    const FrameStats& frameStats() const { return frameStats_; }

private:
    EngineConfig config_;
    std::vector<std::shared_ptr<EngineModule>> modules_;
    std::function<bool()> stop_;
    bool quit_ = false;
    int frameCap_ = 0;
    double fixedAccumulator_ = 0.0;
    std::uint64_t framesRun_ = 0;
    double gameSeconds_ = 0.0;
    double wallSeconds_ = 0.0;
    FrameStats frameStats_;
};

}  // namespace hm

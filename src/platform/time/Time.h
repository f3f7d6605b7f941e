#pragma once
// Frame timing: game time (scaled by timeScale) and real time.
#include <cstdint>

namespace hm {

class Time {
public:
    // Game time runs at this rate; 0 freezes game time, game-time waits and physics steps.
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float s);

    // This frame's step in game seconds (the fixed step inside FixedUpdate).
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float s);
    // The largest real step one frame may take into game time (a long stall is not replayed).
    static float maximumDeltaTime() { return maximumDeltaTime_; }

    static double time() { return time_; }                    // game seconds since start
    static double unscaledTime() { return unscaledTime_; }    // real seconds since start
    static float timeSinceLevelLoad() { return static_cast<float>(sinceLevelLoad_); }
    static std::uint64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }

    // Engine side.
    static void BeginFrame(float realDelta);
    static void SetInFixedStep(bool on) { inFixedStep_ = on; }
    static void OnLevelLoaded() { sinceLevelLoad_ = 0.0; }
    // Game seconds that pass this frame at the scale in force now (waits and delayed calls use
    // it, so a wait ends in no frame whose Update set the scale to 0).
    static float gameDeltaNow() { return clampedUnscaled_ * timeScale_; }
    static void Reset();

private:
    static inline float timeScale_ = 1.0f;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float clampedUnscaled_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double sinceLevelLoad_ = 0.0;
    static inline std::uint64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace hm

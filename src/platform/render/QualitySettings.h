#pragma once
// Graphics quality levels, from "Very Low" (0) to "Ultra" (5). The level changes real settings
// of the GL backend: shadow map size (none at 0), shadow distance, render scale, MSAA samples
// and edge smoothing in the final pass; the backend applies a change on its next frame.
// Multisampling is dear on a software rasterizer, so the middle levels smooth edges with the
// post pass instead.
#include <cstdint>
#include <string>
#include <vector>

namespace hm {

struct QualityLevel {
    std::string name;
    int shadowMapSize;    // 0: no shadows
    bool softShadows;     // filtered edges
    float shadowDistance; // metres; the scene's setting caps it
    float renderScale;    // the 3D view's resolution relative to the window
    int msaaSamples;      // 1: none
    bool fxaa;            // edge smoothing in the final pass
};

class QualitySettings {
public:
    static const std::vector<QualityLevel>& levels();
    static std::vector<std::string> names();
    static int count() { return static_cast<int>(levels().size()); }
    static int GetQualityLevel() { return level_; }
    // Clamped into range (a log line for an out-of-range level).
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const QualityLevel& current() { return levels()[static_cast<size_t>(level_)]; }
    // Bumped on each change, so a backend can tell it must rebuild its targets.
    static std::uint64_t revision() { return revision_; }
    static void Reset();

    static constexpr int kDefaultLevel = 3;

private:
    static inline int level_ = kDefaultLevel;
    static inline std::uint64_t revision_ = 0;
};

}  // namespace hm

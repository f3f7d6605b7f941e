#pragma once
// Graphics quality levels, from "Very Low" (0) to "Ultra" (5). The level changes real settings
// of the GL backend: shadow map size (none at 0), shadow distance, render scale, MSAA samples
// and edge smoothing in the final pass; the backend applies a change on its next frame.
// Multisampling is dear on a software rasterizer, so the middle levels smooth edges with the
// post pass instead.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

struct QualityLevel {
    std::string name;
    int shadowMapSize;    // 0: no shadows
    bool softShadows;     // filtered edges
    float shadowDistance; // metres; the scene's setting caps it
    float renderScale;    // the 3D view's largest resolution relative to the window (the
                          // dynamic resolution goes below it only when frames run late)
    int msaaSamples;      // 1: none
    bool fxaa;            // edge smoothing in the final pass
    float detailScale;    // times each renderer's draw distance
    int shadowEvery;      // frames between redraws of the shadow map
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
    // The level a first start gets on this renderer (GL_RENDERER): a software rasteriser or a
    // small phone GPU gets a cheaper one. The saved setting, when there is one, still wins.
    static int DefaultFor(std::string_view glRenderer);
    // What a first start knows of the machine: the renderer's name, the window's pixels, the
    // cores the process may use and the measured time of one full-window pass (the floor of
    // a frame; <= 0 when not measured).
    struct Machine {
        std::string_view renderer;
        long long pixels = 0;
        int cores = 0;
        double windowPassMs = 0.0;
    };
    // The renderer's level, moved by what the machine holds: one level down where a frame's
    // budget (60 frames/s) holds fewer than a dozen full-window passes or a software rasteriser
    // has more than half a million pixels per core; one up where a software rasteriser holds
    // thirty and has cores to spare.
    static int DefaultFor(const Machine& m);
    // Makes DefaultFor(...) the level in force and the one Reset() returns to.
    static void UseDefaultFor(std::string_view glRenderer);
    static void UseDefaultFor(const Machine& m);
    static int defaultLevel() { return defaultLevel_; }
    // The 3D view's resolution: the player's setting when there is one (0.25..1), else the
    // level's own.
    static float renderScale() { return renderScaleOverride_ > 0.0f ? renderScaleOverride_ : current().renderScale; }
    static float renderScaleOverride() { return renderScaleOverride_; }
    static void SetRenderScaleOverride(float scale);  // 0: the level's
    // Bumped on each change, so a backend can tell it must rebuild its targets.
    static std::uint64_t revision() { return revision_; }
    static void Reset();

    static constexpr int kDefaultLevel = 3;

private:
    static inline int level_ = kDefaultLevel;
    static inline int defaultLevel_ = kDefaultLevel;
    static inline float renderScaleOverride_ = 0.0f;
    static inline std::uint64_t revision_ = 0;
};

}  // namespace hm

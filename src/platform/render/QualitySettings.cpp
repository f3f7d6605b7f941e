/*
 * Keeps one process-wide quality level, an index into a fixed table, and picks a starting level
 * from the renderer's name and the machine's measurements. Changing the level or the render scale
 * raises a shared revision counter, which is how a backend notices that its targets are stale.
 * Setting the value already in force leaves the counter alone, so nothing is rebuilt for it.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <spdlog/spdlog.h>

namespace hm {

const std::vector<QualityLevel>& QualitySettings::levels() {
    // A level is its position here, so inserting or reordering rows changes what stored level
    // numbers and kDefaultLevel (3, "High") mean.
    static const std::vector<QualityLevel> list = {
        {"Very Low", 0, false, 0.0f, 1.0f, 1, false, 0.5f, 1},
        {"Low", 512, false, 40.0f, 1.0f, 1, false, 0.45f, 3},
        {"Medium", 1024, true, 60.0f, 1.0f, 1, true, 0.8f, 2},
        {"High", 2048, true, 80.0f, 1.0f, 1, true, 1.0f, 1},
        {"Very High", 2048, true, 110.0f, 1.0f, 4, false, 1.3f, 1},
        {"Ultra", 4096, true, 150.0f, 1.0f, 4, false, 1.6f, 1},
    };
    return list;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (auto& l : levels()) out.push_back(l.name);
    return out;
}

void QualitySettings::SetQualityLevel(int level, bool) {
    const int clamped = std::clamp(level, 0, count() - 1);
    if (clamped != level) spdlog::warn("QualitySettings: level {} out of range, using {}", level, clamped);
    if (clamped == level_) return;
    level_ = clamped;
    ++revision_;
    spdlog::info("graphics quality: {} ({})", level_, current().name);
}

void QualitySettings::Reset() {
    level_ = defaultLevel_ = kDefaultLevel;
    renderScaleOverride_ = 0.0f;
    ++revision_;
}

namespace {
bool softwareRasteriser(std::string_view r) {
    std::string name(r);
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}
}  // namespace

int QualitySettings::DefaultFor(const Machine& m) {
    int level = DefaultFor(m.renderer);
    const bool soft = softwareRasteriser(m.renderer);
    // Whole-window passes that fit in 16.67 ms: a 2 ms pass gives 8.3, which lowers the level.
    // Unmeasured time gives -1, which meets neither pass condition.
    const double passes = m.windowPassMs > 0.0 ? (1000.0 / 60.0) / m.windowPassMs : -1.0;
    // An unknown core count gives 0, so this test can't lower the level. On a software rasteriser,
    // 1280x720 on one core is 921,600 pixels per core and takes level 1 down to 0.
    const double pixelsPerCore = m.cores > 0 ? static_cast<double>(m.pixels) / m.cores : 0.0;
    // The pass is a plain scaled copy, the cheapest a frame has; a frame of the cheapest level
    // costs three or four of them, each level up about half again.
    if ((passes >= 0.0 && passes < 12.0) || (soft && pixelsPerCore > 500'000.0)) --level;
    else if (soft && passes >= 30.0 && m.cores >= 8) ++level;
    return std::clamp(level, 0, count() - 1);
}

int QualitySettings::DefaultFor(std::string_view r) {
    std::string name(r);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Rasterisers on the CPU: every pixel and vertex costs main-thread or worker time.
    if (softwareRasteriser(r)) return 1;
    // Phone and small integrated GPUs.
    for (const char* small : {"mali", "adreno", "powervr", "videocore", "v3d", "vivante", "tegra"})
        if (name.find(small) != std::string::npos) return 2;
    return kDefaultLevel;
}

// Only the name is filled in; the zero pixels, cores and pass time trigger no adjustment, so the
// name alone decides.
void QualitySettings::UseDefaultFor(std::string_view glRenderer) { UseDefaultFor(Machine{glRenderer}); }

void QualitySettings::UseDefaultFor(const Machine& m) {
    defaultLevel_ = DefaultFor(m);
    if (level_ != defaultLevel_) {
        level_ = defaultLevel_;
        ++revision_;
    }
    spdlog::info("graphics quality: {} by default on {} ({} pixels, {} cores, a full-window pass in {:.2f} ms)",
                 levels()[static_cast<size_t>(level_)].name, m.renderer, m.pixels, m.cores, m.windowPassMs);
}

void QualitySettings::SetRenderScaleOverride(float scale) {
    // Zero and below all become 0, meaning no override, while a small positive scale such as 0.1
    // is raised to 0.25.
    const float s = scale <= 0.0f ? 0.0f : std::clamp(scale, 0.25f, 1.0f);
    if (s == renderScaleOverride_) return;
    renderScaleOverride_ = s;
    ++revision_;
}

}  // namespace hm

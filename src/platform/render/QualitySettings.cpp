#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <spdlog/spdlog.h>

namespace hm {

const std::vector<QualityLevel>& QualitySettings::levels() {
    static const std::vector<QualityLevel> list = {
        {"Very Low", 0, false, 0.0f, 0.6f, 1, false},
        {"Low", 512, false, 40.0f, 0.75f, 1, false},
        {"Medium", 1024, true, 60.0f, 0.85f, 1, true},
        {"High", 2048, true, 80.0f, 1.0f, 1, true},
        {"Very High", 2048, true, 110.0f, 1.0f, 4, false},
        {"Ultra", 4096, true, 150.0f, 1.0f, 4, false},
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
    level_ = kDefaultLevel;
    ++revision_;
}

}  // namespace hm

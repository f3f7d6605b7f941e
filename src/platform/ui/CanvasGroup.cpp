/*
 * Adds the raw, unclamped alpha to the component's field dump.
 */
#include "platform/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

namespace hm {

void CanvasGroup::DumpFields(nlohmann::json& out) const {
    Super::DumpFields(out);
    out["alpha"] = alpha;
}

}  // namespace hm

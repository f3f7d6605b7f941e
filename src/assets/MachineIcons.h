#pragma once
// Pictures for the machine button, one per machine a vehicle can be, drawn in code; the
// bare tractor's gear comes first and stands in for any name not in the table.
#include <vector>

#include "controls/MobileControlsUI.h"

namespace hm::content {

const std::vector<IconImages>& MachineIcons();

}  // namespace hm::content

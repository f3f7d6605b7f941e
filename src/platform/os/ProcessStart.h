#pragma once
// When this process started, in milliseconds on CLOCK_BOOTTIME; NaN where the system does not
// say (the caller then counts from a clock of its own taken early).
namespace hm::os {

double ProcessStartBootMs();

}  // namespace hm::os

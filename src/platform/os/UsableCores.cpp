/*
 * Counts the cores the scheduler allows, or else those the hardware reports, and returns at least
 * 1.
 */
#include "platform/os/UsableCores.h"

#include <algorithm>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

namespace hm::os {

int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    // Pid 0 is the calling thread: pinned to two cores, it gets 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace hm::os

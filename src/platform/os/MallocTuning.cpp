#include "platform/os/MallocTuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace hm::os {

void KeepFreedMemoryForDriverBuffers() {
#ifdef __GLIBC__
    // Left to its defaults glibc hands the driver's freed buffers back and the kernel zeroes
    // fresh pages each frame (a third of a frame's GL time on llvmpipe).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The driver's thread frees what it allocates into the heap it shares with ours, not into
    // an arena of its own that would keep a second set of those buffers.
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace hm::os

#pragma once
// Heap settings for a process whose GL driver allocates and frees large vertex buffers every
// draw (a software GL): freed memory is kept instead of handed back to the kernel. Nothing
// happens with a C library that has no such settings.
namespace hm::os {

void KeepFreedMemoryForDriverBuffers();

}  // namespace hm::os

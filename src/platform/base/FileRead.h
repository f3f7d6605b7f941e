#pragma once
// Reads a whole file that comes from outside the program (data files, input scripts) with the
// checks such a file needs: it must be a regular file (not a directory, a FIFO or a device such
// as /dev/zero), it is opened once, and it may not pass `maxBytes`.
#include <cstddef>
#include <filesystem>
#include <string>

namespace hm {

inline constexpr std::size_t kMaxDataFileBytes = 8u << 20;

// False with `error` set to "<file>: <why>".
bool ReadWholeFile(const std::filesystem::path& file, std::string* text, std::string* error,
                   std::size_t maxBytes = kMaxDataFileBytes);

}  // namespace hm

#pragma once
// Reads a whole file that comes from outside the program (data files, input scripts) with the
// checks such a file needs: it must be a regular file (not a directory, a FIFO or a device such
// as /dev/zero), it is opened once, and it may not pass `maxBytes`.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hm {

inline constexpr std::size_t kMaxDataFileBytes = 8u << 20;

// False with `error` set to "<file>: <why>".
bool ReadWholeFile(const std::filesystem::path& file, std::string* text, std::string* error,
                   std::size_t maxBytes = kMaxDataFileBytes);

// The two halves of it, for readers that keep the bytes their own way. OpenCheckedFile opens
// `file` with those checks and gives its size; -1 with `error` set. ReadToEnd reads what is left
// of `fd` into `out` (a std::string or a byte vector), still refusing to pass `maxBytes`, and
// closes `fd`; false with `error` set.
int OpenCheckedFile(const std::filesystem::path& file, std::size_t maxBytes, std::size_t* size, std::string* error);
bool ReadToEnd(int fd, const std::filesystem::path& file, std::size_t maxBytes, std::string* out, std::string* error);
bool ReadToEnd(int fd, const std::filesystem::path& file, std::size_t maxBytes, std::vector<std::uint8_t>* out,
               std::string* error);

}  // namespace hm

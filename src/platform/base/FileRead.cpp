/*
 * Loads a file into memory under a size limit. The type and size are checked on the open
 * descriptor and the bytes come from that same descriptor, so replacing the name afterwards does
 * not change what is read. The limit is applied twice, to the size fstat reports and to the bytes
 * as they arrive. The reading half takes over the descriptor and closes it on success and failure
 * alike.
 */
#include "platform/base/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hm {

namespace {

bool failed(const std::filesystem::path& file, std::string* error, const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    return false;
}

std::string tooLarge(std::size_t maxBytes) { return "is larger than " + std::to_string(maxBytes >> 10) + " KiB"; }

// Whatever `out` already holds counts towards `maxBytes`, and after a failure it keeps the blocks
// read so far. Exactly `maxBytes` is still accepted.
template <class Bytes>
bool readToEnd(int fd, const std::filesystem::path& file, std::size_t maxBytes, Bytes* out, std::string* error) {
    typename Bytes::value_type buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is taken before close, which may overwrite errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            return failed(file, error, "cannot be read (" + why + ")");
        }
        if (n == 0) break;
        if (out->size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while being read
            ::close(fd);
            return failed(file, error, tooLarge(maxBytes));
        }
        out->insert(out->end(), buf, buf + n);
    }
    ::close(fd);
    return true;
}

}  // namespace

int OpenCheckedFile(const std::filesystem::path& file, std::size_t maxBytes, std::size_t* size, std::string* error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below refuses it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failed(file, error, std::string("cannot be read (") + std::strerror(errno) + ")"), -1;
    // Zeroed so that the S_ISDIR test below reads a defined mode even when fstat fails.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(file, error, S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file"), -1;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return failed(file, error, tooLarge(maxBytes)), -1;
    }
    if (size) *size = static_cast<std::size_t>(st.st_size);
    return fd;
}

bool ReadToEnd(int fd, const std::filesystem::path& file, std::size_t maxBytes, std::string* out, std::string* error) {
    return readToEnd(fd, file, maxBytes, out, error);
}

bool ReadToEnd(int fd, const std::filesystem::path& file, std::size_t maxBytes, std::vector<std::uint8_t>* out,
               std::string* error) {
    return readToEnd(fd, file, maxBytes, out, error);
}

bool ReadWholeFile(const std::filesystem::path& file, std::string* text, std::string* error, std::size_t maxBytes) {
    const int fd = OpenCheckedFile(file, maxBytes, nullptr, error);
    if (fd < 0) return false;
    // Read into a local first, so `text` stays untouched when reading fails midway.
    std::string out;
    if (!ReadToEnd(fd, file, maxBytes, &out, error)) return false;
    if (text) *text = std::move(out);
    return true;
}

}  // namespace hm

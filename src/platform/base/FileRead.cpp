/*
 * Opens the file once, checks type and size on that descriptor, then reads to the end in chunks.
 * Using fstat on the descriptor keeps the checks and the reads on the same file, even if the path
 * is replaced meanwhile. The caller's text is replaced only on success, and either output pointer
 * may be null.
 */
#include "platform/base/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hm {

bool ReadWholeFile(const std::filesystem::path& file, std::string* text, std::string* error, std::size_t maxBytes) {
    auto fail = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return false;
    };
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below refuses it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    // Zeroed, so that a failed fstat reads as "not a regular file" below.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file");
    }
    // A file of exactly maxBytes passes.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("is larger than " + std::to_string(maxBytes >> 10) + " KiB");
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            // The message is taken before close, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail("cannot be read (" + why + ")");
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while being read
            ::close(fd);
            return fail("is larger than " + std::to_string(maxBytes >> 10) + " KiB");
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text) *text = std::move(out);
    return true;
}

}  // namespace hm

/*
 * Opens a file for writing only where the name holds a regular file or nothing. The name is looked
 * at with lstat first, which allows a precise refusal; the opened descriptor is then checked with
 * fstat, because the name may have been replaced in between.
 */
#include "platform/base/FileOpen.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hm {

namespace {
const char* kindOf(mode_t m) {
    if (S_ISLNK(m)) return "is a link";
    if (S_ISDIR(m)) return "is a directory";
    if (S_ISFIFO(m)) return "is a FIFO";
    if (S_ISSOCK(m)) return "is a socket";
    if (S_ISCHR(m) || S_ISBLK(m)) return "is a device";
    return "is not a regular file";
}
}  // namespace

std::string NotRegularReason(const std::filesystem::path& file) {
    struct stat st {};
    // A failed lstat gives no reason either, so a missing file can go on to be created.
    if (::lstat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    const std::string kind = kindOf(st.st_mode);
    return kind == "is not a regular file" ? kind : kind + ", not a regular file";
}

int OpenRegularForWriting(const std::filesystem::path& file, int extraFlags, mode_t mode, std::string* why) {
    if (std::string reason = NotRegularReason(file); !reason.empty()) {
        if (why) *why = reason;
        return -1;
    }
    const bool existed = ::access(file.c_str(), F_OK) == 0;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags,
                          mode);
    if (fd < 0) {
        if (why) *why = errno == ELOOP ? "is a link, not a regular file" : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // replaced between the look and the open
        ::close(fd);
        if (why) *why = "is not a regular file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The umask has trimmed the mode passed to open: 0666 under 022 becomes 0644, and this
    // restores 0666. An existing file keeps its permissions.
    if (!existed) ::fchmod(fd, mode);
    return fd;
}

}  // namespace hm

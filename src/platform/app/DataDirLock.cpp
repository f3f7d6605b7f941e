/*
 * Takes an exclusive lock on a folder without waiting, and keeps the descriptor open for as long
 * as the lock is held.
 */
#include "platform/app/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hm {

DataDirLock::Result DataDirLock::Acquire(const std::filesystem::path& dir, std::string* why) {
    // Acquiring again first gives up any lock already held.
    Release();
    // Close-on-exec keeps a launched program from inheriting the descriptor and with it the lock.
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        if (why) *why = std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    // Saved first, because close may change errno.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) return Result::TakenByOther;
    if (why) *why = std::strerror(err);
    return Result::Unavailable;
}

void DataDirLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace hm

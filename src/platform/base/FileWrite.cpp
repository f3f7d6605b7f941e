/*
 * Builds a file under a temporary name and renames it over the target once its data is synced, so
 * the target holds either the old content or the new, not a part. Open comes first, then the
 * appends, then Commit. The first error sticks: later appends do nothing and Commit fails. Without
 * a Commit, the destructor removes the temporary file.
 */
#include "platform/base/FileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hm {

namespace {
constexpr std::size_t kBufferBytes = 64 << 10;

std::filesystem::path folderOf(const std::filesystem::path& p) {
    return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}
}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

bool OutputFile::Open(const std::filesystem::path& target) {
    Discard();
    error_.clear();
    target_ = target;
    // Placed in the target's own folder because rename cannot cross file systems: report.json in
    // process 1234 is written as .report.json.1234.tmp.
    temp_ = folderOf(target) / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    // The mode a plain new file gets (0666 less the umask); O_EXCL never reuses anything there.
    ::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) return fail(std::string("cannot be written (") + std::strerror(errno) + ")");
    return true;
}

bool OutputFile::Flush() {
    if (fd_ < 0 || !error_.empty()) return false;
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes 0 bytes sets no errno, so it is reported as a full disk; stopping
        // here also keeps the loop from spinning.
        if (n <= 0) {
            buffer_.clear();
            return fail(std::string("cannot be written (") + std::strerror(n < 0 ? errno : ENOSPC) + ")");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

void OutputFile::Append(std::string_view bytes) {
    if (fd_ < 0 || !error_.empty()) return;
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferBytes) Flush();
}

bool OutputFile::Commit() {
    if (fd_ < 0) return fail("cannot be written (not open)");
    if (error_.empty()) Flush();
    // Synced before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    if (error_.empty() && ::fsync(fd_) != 0) fail(std::string("cannot be written (") + std::strerror(errno) + ")");
    if (::close(fd_) != 0 && error_.empty()) fail(std::string("cannot be written (") + std::strerror(errno) + ")");
    fd_ = -1;
    if (error_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(std::string("cannot be put in place (") + std::strerror(errno) + ")");
    if (!error_.empty()) {
        ::unlink(temp_.c_str());
        return false;
    }
    // The new name is an entry in the folder, so that is synced too. Failure here is ignored, as
    // the target is already replaced.
    const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void OutputFile::Discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    buffer_.clear();
}

bool WriteFileWhole(const std::filesystem::path& target, std::string_view bytes, std::string* why) {
    OutputFile out;
    if (out.Open(target)) {
        out.Append(bytes);
        if (out.Commit()) return true;
    }
    if (why) *why = out.error();
    return false;
}

}  // namespace hm

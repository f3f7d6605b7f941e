#pragma once
// One game per data dir: an advisory lock on the folder itself (flock), held for the life of
// the process. The kernel drops it when the process ends, however it ends, so a crash never
// leaves it stale; a read-only folder can still be locked.
#include <filesystem>
#include <string>

namespace hm {

class DataDirLock {
public:
    enum class Result { Held, TakenByOther, Unavailable };
    // Unavailable (with `why`) when the folder cannot be opened or locked for another reason.
    Result Acquire(const std::filesystem::path& dir, std::string* why);
    void Release();
    ~DataDirLock() { Release(); }

private:
    int fd_ = -1;
};

}  // namespace hm

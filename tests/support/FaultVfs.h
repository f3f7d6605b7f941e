#pragma once
// An SQLite VFS over the default one that can refuse every write with SQLITE_FULL, as a full
// disk does. Installed as the process's default VFS; off until armed.
namespace hm::test {

class FaultVfs {
public:
    static void Install();  // once per process; later calls do nothing
    static void SetDiskFull(bool full);
};

}  // namespace hm::test

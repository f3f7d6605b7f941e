#pragma once
// Runs the game so that it can be killed at any moment of its saving: with the preloaded
// library that counts the writes to the store's write-ahead log, or after a time.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hm::test {

struct KilledRun {
    double elapsedMs = 0;
    bool killed = false;
};

// Runs the game binary with `args` (its output discarded). It is killed with SIGKILL right
// after the `killAtWrite`-th write to a write-ahead log (> 0), or `killAfterMs` after it starts
// (> 0). With `countFile` set, a run that exits writes its number of log writes there.
// With `everyStep`, every step that changes a store file counts instead of the log's writes
// alone (see KillAtWrite.c).
KilledRun RunKillable(const std::vector<std::string>& args, double killAfterMs, long killAtWrite,
                      const std::filesystem::path& countFile = {}, bool everyStep = false);
// The number a finished RunKillable wrote to its count file (0 when there is none).
long ReadWriteCount(const std::filesystem::path& countFile);

// A store read as another program would, after a kill: whether SQLite's integrity check
// passes, and the integer rows.
struct StoreOnDisk {
    bool intact = false;
    std::map<std::string, long long> ints;
    long long get(const std::string& key, long long absent) const {
        auto it = ints.find(key);
        return it == ints.end() ? absent : it->second;
    }
};
StoreOnDisk ReadStore(const std::filesystem::path& file);

}  // namespace hm::test

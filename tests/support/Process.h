#pragma once
// Runs a program with arguments (no shell) and collects its output and exit code.
#include <string>
#include <vector>

namespace hm::test {

struct ProcessResult {
    int exitCode = -1;  // 128 + signal when killed
    std::string out, err;
};

// With `signalAfterMs` > 0 the program gets `signal` that many milliseconds after it starts.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {}, int signalAfterMs = 0, int signal = 15);
// The game binary of this build.
inline std::string GameBinary() { return HM_BINARY; }

}  // namespace hm::test

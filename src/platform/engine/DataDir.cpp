/*
 * Keeps one path in a function-local static, so it is constructed before its first use.
 */
#include "platform/engine/DataDir.h"

namespace hm {

namespace {
std::filesystem::path& dataDir() {
    static std::filesystem::path d;
    return d;
}
}  // namespace

const std::filesystem::path& DataDir() { return dataDir(); }
void SetDataDir(const std::filesystem::path& dir) { dataDir() = dir; }

}  // namespace hm

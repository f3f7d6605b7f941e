/*
 * Picks the data folder at the first call and keeps it for the rest of the run, so later changes
 * to the environment have no effect.
 */
#include "platform/base/GameData.h"

#include <cstdlib>
#include <system_error>

#include "platform/os/ExecutablePath.h"

namespace hm {

namespace {

std::filesystem::path find() {
    if (const char* env = std::getenv("HARROWMERE_DATA"); env && *env) return env;
    if (const auto exe = os::ExecutablePath()) {
        std::error_code ec;
        const auto installed = exe->parent_path().parent_path() / "share" / "harrowmere";
        // Only a folder that holds levels.json counts as installed; with `ec`, a failed lookup
        // gives false instead of throwing.
        if (std::filesystem::is_regular_file(installed / "levels.json", ec)) return installed;
    }
    return HM_DATA_DIR;
}

}  // namespace

const std::filesystem::path& GameDataDir() {
    static const std::filesystem::path dir = find();
    return dir;
}

std::filesystem::path GameDataFile(std::string_view name) { return GameDataDir() / name; }

}  // namespace hm

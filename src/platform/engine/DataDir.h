#pragma once
// The data dir of this run (prefs.db, analytics.jsonl, harrowmere.log). The program sets it
// once at start; services that write files read it. Empty until set: nothing is written then.
#include <filesystem>

namespace hm {

const std::filesystem::path& DataDir();
void SetDataDir(const std::filesystem::path& dir);

}  // namespace hm

#pragma once
// Rows read straight from the pages of a store file SQLite can no longer read whole (a file cut
// short, a broken interior page): every table leaf page that still parses, with the newest
// committed copy of each page in the write-ahead log laid over the main file. Free pages are
// left out. The prefs table's layout is fixed (key, type, value), so any leaf cell of three
// columns whose type is 'int', 'float' or 'string' is one of its rows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace hm::prefs {

struct PageRow {
    std::int64_t rowid = 0;
    std::string key, type;
    // The value as stored: NULL, an integer, a real or a text (a blob reads as its bytes).
    std::variant<std::monostate, std::int64_t, double, std::string> value;
};

// The rows of `file` (and of `file`-wal when there is one). Never throws; a file that is not a
// store at all gives none.
std::vector<PageRow> ReadLeafPages(const std::filesystem::path& file);

}  // namespace hm::prefs

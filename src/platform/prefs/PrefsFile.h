#pragma once
// The SQLite side of the preference store: opening a file as far as it reads, salvaging a
// damaged one, and writing a batch of changes as one transaction. PlayerPrefs keeps the values.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace hm::prefs {

// A stored value: 'int' rows hold int64, 'float' rows double, 'string' rows text.
using Value = std::variant<std::int64_t, double, std::string>;
using Rows = std::map<std::string, Value, std::less<>>;
// Pending changes: a value to store, or nullopt to delete the key.
using Changes = std::map<std::string, std::optional<Value>, std::less<>>;

enum class OpenStatus {
    Ok,           // the rows are read; the file may still refuse writes (readOnly())
    Damaged,      // SQLite says not a database or corrupt; the rows that still read are given
    Locked,       // another process holds a lock longer than the open may wait
    Unavailable,  // cannot be opened or read at all (permissions, no such folder, ...)
};

struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    Rows rows;
    int skippedRows = 0;  // rows of an unknown type or with no value, left out
    int code = 0;         // the SQLite result code behind a failure
    std::string why;      // for the log
};

class PrefsFile {
public:
    PrefsFile() = default;
    ~PrefsFile() { close(); }
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    OpenResult open(const std::filesystem::path& file, int lockWaitMs);
    bool isOpen() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }
    void setLockWait(int ms);
    // One transaction: everything is stored or nothing. Returns the SQLite result code.
    int write(bool deleteAll, const Changes& changes, std::string* error);
    int checkpoint();
    void close();

private:
    bool openConnection(const std::string& name, int flags, int lockWaitMs);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool readOnly_ = false;
};

// Renames the file (and its -wal and -shm) to <file>.damaged-<time>; the new name, or empty
// with `error` set when it cannot be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error);

// A short reason for the player's notice, from a failed write's result code.
std::string ReasonFor(int sqliteCode, const std::filesystem::path& file);

}  // namespace hm::prefs

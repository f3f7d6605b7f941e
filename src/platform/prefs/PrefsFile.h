#pragma once
// The SQLite side of the preference store: opening a file as far as it reads, salvaging a
// damaged one, and writing a batch of changes as one transaction. PlayerPrefs keeps the values.
#include <chrono>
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
    std::string notice;   // the player's reason when ReasonFor(code) cannot tell it
};

// How long a busy file is waited for: `budgetMs` from the start of each open or write.
struct LockWait {
    int budgetMs = 0;
    std::chrono::steady_clock::time_point until{};
    bool told = false;  // the wait has been logged
};

class PrefsFile {
public:
    PrefsFile() = default;
    ~PrefsFile() { close(); }
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // Opens `file` (made when missing) and reads its rows. Nothing at any of the store's names
    // that is not a regular file (a FIFO, a device, a folder, a link) is ever opened.
    OpenResult open(const std::filesystem::path& file, int lockWaitMs);
    bool isOpen() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }
    void setLockWait(int ms);
    // Leaves a damaged file as it is when the connection closes (no checkpoint into it).
    void keepAsIs();
    // One transaction: everything is stored or nothing. Returns the SQLite result code.
    int write(bool deleteAll, const Changes& changes, std::string* error);
    int checkpoint();
    void close();

    // How long a write-ahead-log switch refused by another program's lock is retried at open
    // before the file is read as it is (the switch is tried again at the first write).
    static constexpr int kWalSwitchWaitMs = 300;

private:
    bool openConnection(const std::string& name, int flags, int lockWaitMs);
    void switchToWal(const std::filesystem::path& file, int waitMs);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool readOnly_ = false;
    bool walPending_ = false;  // the file is not yet in WAL mode
    LockWait lockWait_;
    void armLockWait();
};

// A wait for another program's lock gives up at once from now on (a stop was asked for).
// Safe to call from a signal handler.
void InterruptLockWaits();
bool LockWaitsInterrupted();
void ResetLockWaits();  // tests

// `file` with `suffix` appended ("-wal", ".salvage").
std::filesystem::path Beside(const std::filesystem::path& file, const char* suffix);
// The first of the store's names (the file, its -wal, -shm and -journal) that holds something
// other than a regular file; empty when there is none.
std::filesystem::path SpecialFileAt(const std::filesystem::path& file);

// Renames the file (and its -wal, -shm and -journal, also when the file itself is gone) to
// <file>.damaged-<time>; the new name, or empty with `error` set when it cannot be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error);

// Every row of a damaged store that still reads: SQLite's own reading from both ends, then the
// table's leaf pages one by one (a file cut short, a broken interior page). Where a key is found
// twice the newest row wins.
Rows Salvage(const std::filesystem::path& file, Rows known = {});

// Replaces `file` with a store holding `rows` so that a crash at any moment leaves either the
// old file or the new one: the rows go to <file>.salvage first (synced), then the old file is
// moved aside (when `keepOld`; otherwise it and its side files are removed) and the salvage
// renamed over it, the folder synced after each step. `aside` gets the old file's new name.
bool ReplaceWithRows(const std::filesystem::path& file, const Rows& rows, bool keepOld,
                     std::filesystem::path* aside, std::string* error);
// A replacement a crash cut short: when <file>.salvage is there it is newer than anything at
// <file>, and is put in place as ReplaceWithRows would have. False when there was none.
bool FinishReplacement(const std::filesystem::path& file, std::filesystem::path* aside, std::string* error);
// The newest <file>.damaged-* copy that is a regular file.
std::optional<std::filesystem::path> NewestDamagedCopy(const std::filesystem::path& file);

// A short reason for the player's notice, from a failed write's result code.
std::string ReasonFor(int sqliteCode, const std::filesystem::path& file);

}  // namespace hm::prefs

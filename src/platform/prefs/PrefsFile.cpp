#include "platform/prefs/PrefsFile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/prefs/PageSalvage.h"

namespace hm::prefs {

namespace {

std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Waits for another program's lock in short sleeps, giving up at the deadline or at a stop.
// One deadline covers a whole open or write, however many locks it takes on the way.
int waitForLock(void* wait, int) {
    auto& w = *static_cast<LockWait*>(wait);
    const auto now = std::chrono::steady_clock::now();
    if (gInterrupted || now >= w.until) return 0;
    // Said once per open or close (a frame's few milliseconds are not worth a line).
    if (!w.told && w.budgetMs >= 100) {
        w.told = true;
        spdlog::warn("prefs: another program holds the save's lock; waiting up to {} ms", w.budgetMs);
    }
    const auto step = std::chrono::milliseconds(w.budgetMs <= 20 ? 1 : 10);
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, w.until - now));
    return 1;
}

// `value` has no declared type, so SQLite keeps the storage class it was bound with: an integer
// stays an integer and 1.0 stays a decimal. IF NOT EXISTS lets both open and write run this
// without checking first.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL);";

// Extended result codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 255 gives 5, SQLITE_BUSY. Comparing an extended code directly would miss such cases.
int primary(int rc) { return rc & 0xff; }
bool damaged(int rc) { return primary(rc) == SQLITE_NOTADB || primary(rc) == SQLITE_CORRUPT; }
bool locked(int rc) { return primary(rc) == SQLITE_BUSY || primary(rc) == SQLITE_LOCKED; }

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A file name as an SQLite URI path (for the read-only fallbacks).
std::string uriOf(const std::filesystem::path& file, const char* query) {
    // A raw '?' or '#' would end the path part of the URI and '%' would start an escape, so
    // "save#1.db" becomes "save%231.db". The bytes are taken as unsigned so that the shift gives a
    // valid index into the hex digits.
    std::string out = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "?" + query;
}

// A number written as text ("1500", " 12.5"), as the value an int or float row means.
std::optional<Value> numberIn(std::string_view text) {
    // The whole trimmed text has to be a number: "12abc" gives nothing. "12.5" stops the integer
    // parse at the dot and is read as a decimal; "99999999999999999999" overflows it and becomes
    // about 1e20.
    std::string s(text);
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    const auto e = s.find_last_not_of(" \t\r\n");
    s = s.substr(b, e - b + 1);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would look
    // like an overflow.
    errno = 0;
    const long long i = std::strtoll(s.c_str(), &end, 10);
    if (end && *end == '\0' && errno == 0) return Value(static_cast<std::int64_t>(i));
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    if (end && *end == '\0' && std::isfinite(d)) return Value(d);
    return std::nullopt;
}

std::string shortNumber(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// A stored value as the value its row's type names; nullopt for a row no reader could use.
std::optional<Value> typedValue(std::string_view type, const PageRow& stored) {
    if (std::holds_alternative<std::monostate>(stored.value)) return std::nullopt;
    if (type == "int" || type == "float") {
        // The value as it was stored: a decimal in an int row stays a decimal, to be
        // truncated by an integer read.
        if (auto* i = std::get_if<std::int64_t>(&stored.value)) return Value(*i);
        if (auto* d = std::get_if<double>(&stored.value)) {
            if (!std::isfinite(*d)) return std::nullopt;
            return Value(*d);
        }
        const std::string& text = std::get<std::string>(stored.value);
        if (auto n = numberIn(text)) return n;
        return Value(text);
    }
    if (type == "string") {
        // SQLite reads a number in a text row as its text.
        if (auto* i = std::get_if<std::int64_t>(&stored.value)) return Value(std::to_string(*i));
        if (auto* d = std::get_if<double>(&stored.value)) return Value(shortNumber(*d));
        return Value(std::get<std::string>(stored.value));
    }
    return std::nullopt;
}

// One row as the value its type names; nullopt for a row no reader could use.
std::optional<Value> rowValue(sqlite3_stmt* st) {
    const unsigned char* t = sqlite3_column_text(st, 1);
    if (!t) return std::nullopt;
    const std::string type(reinterpret_cast<const char*>(t));
    PageRow stored;
    switch (sqlite3_column_type(st, 2)) {
        case SQLITE_NULL: return std::nullopt;
        case SQLITE_INTEGER: stored.value = static_cast<std::int64_t>(sqlite3_column_int64(st, 2)); break;
        case SQLITE_FLOAT: stored.value = sqlite3_column_double(st, 2); break;
        default: {
            // Text and blobs alike read as their text (column_text before column_bytes).
            const unsigned char* raw = sqlite3_column_text(st, 2);
            stored.value = raw ? std::string(reinterpret_cast<const char*>(raw), static_cast<size_t>(sqlite3_column_bytes(st, 2)))
                               : std::string();
        }
    }
    return typedValue(type, stored);
}

// Reads rows in rowid order, up or down, until the end or the first error; returns the code
// that ended the scan.
int scan(sqlite3* db, bool descending, Rows& rows, int& skipped) {
    sqlite3_stmt* st = nullptr;
    const char* sql = descending ? "SELECT key, type, value FROM prefs ORDER BY rowid DESC;"
                                 : "SELECT key, type, value FROM prefs ORDER BY rowid;";
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Rows read before an error stay in `rows`, which is what makes the salvage work. A row
    // without a usable key or value costs itself alone and the scan goes on.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) {
            ++skipped;
            continue;
        }
        const std::string key(reinterpret_cast<const char*>(k));
        if (rows.count(key)) continue;  // the second scan meets the first one's rows
        if (auto v = rowValue(st)) {
            rows.emplace(key, std::move(*v));
        } else {
            if (!descending) spdlog::warn("prefs: the saved value of '{}' is unreadable and is left out", key);
            ++skipped;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// quick_check also reports rows that break the table's constraints; those cost one row each
// when read, so only structural faults count as damage here.
int structureCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool bad = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        const std::string_view line = t ? reinterpret_cast<const char*>(t) : "";
        if (line == "ok" || line.rfind("CHECK constraint failed", 0) == 0 || line.rfind("NULL value in", 0) == 0)
            continue;
        spdlog::warn("prefs: integrity check: {}", line);
        bad = true;
    }
    sqlite3_finalize(st);
    // An error that stopped the check is passed on as it is, so a lock is not mistaken for damage.
    // Faults the check listed itself end in a normal SQLITE_DONE and are turned into
    // SQLITE_CORRUPT, which damaged() recognises.
    if (rc != SQLITE_DONE) return rc;
    return bad ? SQLITE_CORRUPT : SQLITE_OK;
}

// A missing table is no error: `rc` becomes SQLITE_OK and the result is false, as for a newly
// created file. A real failure stays in `rc`, so callers have to look at both.
bool tableExists(sqlite3* db, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs';", -1, &st,
                            nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(st);
    return found;
}

}  // namespace

bool PrefsFile::openConnection(const std::string& name, int flags, int lockWaitMs) {
    close();
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    setLockWait(lockWaitMs);
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    return true;
}

void PrefsFile::switchToWal(const std::filesystem::path& file, int waitMs) {
    // A writer holding the file in rollback mode makes the switch fail at once (SQLite does not
    // wait where waiting could deadlock), so it is retried here for a while.
    const auto until = std::min(lockWait_.until, std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
    int rc;
    while (locked(rc = exec(db_, "PRAGMA journal_mode=WAL;")) && !gInterrupted &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    walPending_ = rc != SQLITE_OK;
    if (rc == SQLITE_OK) {
        exec(db_, "PRAGMA synchronous=NORMAL;");
    } else if (!damaged(rc) && !file.empty()) {
        spdlog::warn("prefs: cannot switch {} to WAL mode yet ({}); reading it as it is", file.string(),
                     sqlite3_errmsg(db_));
    }
}

OpenResult PrefsFile::open(const std::filesystem::path& file, int lockWaitMs) {
    OpenResult r;
    close();
    if (const auto special = SpecialFileAt(file); !special.empty()) {
        // SQLite would open it and wait on a FIFO or read a device without end.
        r.status = OpenStatus::Unavailable;
        r.code = SQLITE_CANTOPEN;
        r.why = special.string() + " is not a regular file";
        r.notice = "the save file is not a regular file";
        return r;
    }
    // Read-write first; a file or folder that refuses writes may still be read, the last resort
    // reading the main file as it stands (a folder where the write-ahead log's index cannot be
    // made).
    struct Attempt {
        std::string name;
        int flags;
    };
    const int base = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const Attempt attempts[] = {
        {uriOf(file, "mode=rwc"), base | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE},
        {uriOf(file, "mode=ro"), base | SQLITE_OPEN_READONLY},
        {uriOf(file, "immutable=1"), base | SQLITE_OPEN_READONLY},
    };
    for (size_t a = 0; a < std::size(attempts); ++a) {
        r = OpenResult{};
        if (a > 0 && !std::filesystem::exists(file)) break;
        if (!openConnection(attempts[a].name, attempts[a].flags, lockWaitMs)) {
            r.status = OpenStatus::Unavailable;
            r.why = "cannot open the file";
            r.code = SQLITE_CANTOPEN;
            continue;
        }
        if (a > 0) readOnly_ = true;
        armLockWait();
        int rc = SQLITE_OK;
        // A full disk, a read-only file or another program's lock can refuse the switch to WAL;
        // the file still reads, and what it holds is read.
        if (!readOnly_) switchToWal(file, kWalSwitchWaitMs);
        rc = structureCheck(db_);
        bool haveTable = false;
        if (rc == SQLITE_OK) haveTable = tableExists(db_, rc);
        if (rc == SQLITE_OK && haveTable) rc = scan(db_, false, r.rows, r.skippedRows);
        if (rc == SQLITE_OK) {
            if (!haveTable && !readOnly_) {
                // Created now so the first write finds it; a refusal here shows at that write.
                exec(db_, kCreate);
            }
            r.status = OpenStatus::Ok;
            return r;
        }
        r.code = rc;
        r.why = sqlite3_errmsg(db_);
        if (damaged(rc)) {
            // Salvage from both ends: a damaged page in the middle hides only its own rows.
            int skipped = 0;
            scan(db_, false, r.rows, skipped);
            scan(db_, true, r.rows, skipped);
            r.status = OpenStatus::Damaged;
            keepAsIs();
            close();
            r.rows = Salvage(file, std::move(r.rows));
            return r;
        }
        if (locked(rc)) {
            r.status = OpenStatus::Locked;
            close();
            return r;
        }
        r.status = OpenStatus::Unavailable;
        spdlog::warn("prefs: cannot read {} ({}){}", file.string(), r.why,
                     a + 1 < std::size(attempts) ? "; trying read-only" : "");
    }
    close();
    return r;
}

void PrefsFile::setLockWait(int ms) {
    lockWait_.budgetMs = ms;
    if (db_) sqlite3_busy_handler(db_, waitForLock, &lockWait_);
}

void PrefsFile::armLockWait() {
    lockWait_.until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWait_.budgetMs);
    lockWait_.told = false;
}

void PrefsFile::keepAsIs() {
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

int PrefsFile::write(bool deleteAll, const Changes& changes, std::string* error) {
    if (!db_) return SQLITE_CANTOPEN;
    auto fail = [&](int rc) {
        if (error) *error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK;");
        return rc;
    };
    armLockWait();
    if (walPending_ && !readOnly_) switchToWal({}, 0);
    int rc = exec(db_, "BEGIN IMMEDIATE;");
    if (rc != SQLITE_OK) return fail(rc);
    if ((rc = exec(db_, kCreate)) != SQLITE_OK) return fail(rc);
    if (deleteAll && (rc = exec(db_, "DELETE FROM prefs;")) != SQLITE_OK) return fail(rc);
    if (!upsert_ && (rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3);",
                                             -1, &upsert_, nullptr)) != SQLITE_OK)
        return fail(rc);
    if (!remove_ &&
        (rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &remove_, nullptr)) != SQLITE_OK)
        return fail(rc);
    for (auto& [key, value] : changes) {
        sqlite3_stmt* st = value ? upsert_ : remove_;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) {
            if (auto* i = std::get_if<std::int64_t>(&*value)) {
                sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
                sqlite3_bind_int64(st, 3, *i);
            } else if (auto* d = std::get_if<double>(&*value)) {
                sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
                sqlite3_bind_double(st, 3, *d);
            } else {
                const auto& s = std::get<std::string>(*value);
                sqlite3_bind_text(st, 2, "string", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    if ((rc = exec(db_, "COMMIT;")) != SQLITE_OK) return fail(rc);
    return SQLITE_OK;
}

int PrefsFile::checkpoint() {
    if (!db_ || readOnly_) return SQLITE_OK;
    armLockWait();
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void PrefsFile::close() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (remove_) sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
    walPending_ = false;
}

void InterruptLockWaits() { gInterrupted = true; }
bool LockWaitsInterrupted() { return gInterrupted; }
void ResetLockWaits() { gInterrupted = false; }

std::filesystem::path Beside(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

namespace {

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// What is at `p` without following a link: -1 nothing, 1 a regular file, 0 anything else.
int regularAt(const std::filesystem::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT ? -1 : 0;
    return S_ISREG(st.st_mode) ? 1 : 0;
}

bool syncFolder(const std::filesystem::path& file) {
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (error) *error = "cannot rename " + from.filename().string() + ": " + std::strerror(errno);
    return false;
}

// Writes `rows` into a new file at `file` in one transaction, with no journal (a file cut short
// here is never used: only its rename makes it count) and synced to the disk.
bool writeRows(const std::filesystem::path& file, const Rows& rows, std::string* error) {
    if (regularAt(file) == 1) std::filesystem::remove(file);
    if (regularAt(file) != -1) {
        if (error) *error = file.filename().string() + " is in the way";
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;");
    if (rc == SQLITE_OK) rc = exec(db, kCreate);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3);", -1, &st, nullptr);
    for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto* i = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, *i);
        } else if (auto* d = std::get_if<double>(&value)) {
            sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, *d);
        } else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(st, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    }
    if (st) sqlite3_finalize(st);
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT;");
    if (rc != SQLITE_OK && error) *error = db ? sqlite3_errmsg(db) : "cannot create the file";
    sqlite3_close(db);
    if (rc == SQLITE_OK && !syncFile(file)) {
        rc = SQLITE_IOERR;
        if (error) *error = std::string("cannot sync it: ") + std::strerror(errno);
    }
    if (rc != SQLITE_OK) std::filesystem::remove(file);
    return rc == SQLITE_OK;
}

// The stamp of a <file>.damaged-<seconds>[-<n>] name, or nullopt for any other name.
std::optional<std::pair<long long, long long>> damagedStamp(const std::string& name, const std::string& base) {
    const std::string head = base + ".damaged-";
    if (name.rfind(head, 0) != 0) return std::nullopt;
    long long stamp = 0, n = 0;
    std::size_t i = head.size();
    auto number = [&](long long& out) {
        const std::size_t from = i;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - from < 18) out = out * 10 + (name[i++] - '0');
        return i > from;
    };
    if (!number(stamp)) return std::nullopt;
    if (i < name.size() && (name[i] != '-' || (++i, !number(n)))) return std::nullopt;
    if (i != name.size()) return std::nullopt;
    return std::pair{stamp, n};
}

}  // namespace

std::filesystem::path SpecialFileAt(const std::filesystem::path& file) {
    if (regularAt(file) == 0) return file;
    for (const char* suffix : kSideFiles)
        if (regularAt(Beside(file, suffix)) == 0) return Beside(file, suffix);
    return {};
}

std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto taken = [](const std::filesystem::path& p) {
        if (regularAt(p) != -1) return true;
        for (const char* suffix : kSideFiles)
            if (regularAt(Beside(p, suffix)) != -1) return true;
        return false;
    };
    std::filesystem::path aside = Beside(file, (".damaged-" + std::to_string(stamp)).c_str());
    // Never overwrite an earlier damaged copy.
    for (int n = 2; taken(aside); ++n) aside = Beside(file, (".damaged-" + std::to_string(stamp) + "-" + std::to_string(n)).c_str());
    // The file first: its log must never be left beside a file it does not belong to, and a log
    // left behind without its file is moved by the next start.
    if (regularAt(file) != -1 && !renameFile(file, aside, error)) return {};
    for (const char* suffix : kSideFiles) {
        const auto side = Beside(file, suffix);
        if (regularAt(side) != 1) continue;
        // The log and journal go with their file; the log's index is rebuilt from the log.
        if (std::string_view(suffix) == "-shm")
            ::unlink(side.c_str());
        else
            renameFile(side, Beside(aside, suffix), nullptr);
    }
    syncFolder(file);
    return aside;
}

Rows Salvage(const std::filesystem::path& file, Rows known) {
    if (known.empty() && regularAt(file) == 1) {
        // SQLite's own reading first, on a connection that leaves the file as it is.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            LockWait wait{200, std::chrono::steady_clock::now() + std::chrono::milliseconds(200)};
            sqlite3_busy_handler(db, waitForLock, &wait);
            int skipped = 0;
            scan(db, false, known, skipped);
            scan(db, true, known, skipped);
        }
        sqlite3_close(db);
    }
    // Then the pages, for the rows SQLite could not reach; of two copies of a key on the pages
    // the later row is the newer (a replaced value gets a new row id).
    std::map<std::string, std::int64_t, std::less<>> newest;
    for (PageRow& row : ReadLeafPages(file)) {
        if (known.count(row.key)) continue;
        auto at = newest.find(row.key);
        if (at != newest.end() && at->second > row.rowid) continue;
        if (auto v = typedValue(row.type, row)) {
            newest[row.key] = row.rowid;
            known.insert_or_assign(row.key, std::move(*v));
        }
    }
    for (auto& [key, rowid] : newest) {
        (void)rowid;
        spdlog::debug("prefs: '{}' read from the file's pages", key);
    }
    return known;
}

bool ReplaceWithRows(const std::filesystem::path& file, const Rows& rows, bool keepOld, std::filesystem::path* aside,
                     std::string* error) {
    const auto salvage = Beside(file, ".salvage"), fresh = Beside(file, ".salvage-new");
    if (regularAt(salvage) == 0) {
        if (error) *error = salvage.filename().string() + " is not a regular file";
        return false;
    }
    if (!writeRows(fresh, rows, error) || !renameFile(fresh, salvage, error)) return false;
    syncFolder(file);
    if (!keepOld) {
        // Nothing in the old file is kept: its side files go first, so that no log of it is
        // ever read with the salvage.
        for (const char* suffix : kSideFiles)
            if (regularAt(Beside(file, suffix)) == 1) ::unlink(Beside(file, suffix).c_str());
        if (!renameFile(salvage, file, error)) return false;
        syncFolder(file);
        if (aside) aside->clear();
        return true;
    }
    return FinishReplacement(file, aside, error);
}

bool FinishReplacement(const std::filesystem::path& file, std::filesystem::path* aside, std::string* error) {
    const auto salvage = Beside(file, ".salvage");
    if (regularAt(salvage) != 1) return false;
    std::filesystem::path moved;
    bool anything = regularAt(file) != -1;
    for (const char* suffix : kSideFiles) anything = anything || regularAt(Beside(file, suffix)) != -1;
    if (anything) {
        moved = MoveAside(file, error);
        if (moved.empty()) return false;
    }
    if (aside) *aside = moved;
    if (!renameFile(salvage, file, error)) return false;
    syncFolder(file);
    return true;
}

std::optional<std::filesystem::path> NewestDamagedCopy(const std::filesystem::path& file) {
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string base = file.filename().string();
    std::optional<std::filesystem::path> best;
    std::pair<long long, long long> bestStamp{-1, -1};
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto stamp = damagedStamp(it->path().filename().string(), base);
        if (stamp && *stamp > bestStamp && regularAt(it->path()) == 1) {
            bestStamp = *stamp;
            best = it->path();
        }
    }
    return best;
}

// Equal causes have to give equal text, since the caller compares reasons to decide whether to
// log. Codes with a clear meaning are answered first; the rest are explained by the permissions on
// disk.
std::string ReasonFor(int code, const std::filesystem::path& file) {
    switch (primary(code)) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is using the save file";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return "the save file is damaged";
    default: break;
    }
    // A bare name such as "prefs.db" has no parent path, so the current folder is tested. The
    // folder comes before the file because SQLite has to create its log files there.
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::access(dir.c_str(), W_OK) != 0) return "the save folder is read-only";
    // The existence test keeps a file that is merely missing from being called read-only.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) return "the save file is read-only";
    if (primary(code) == SQLITE_READONLY) return "the save file is read-only";
    return "the save file cannot be written";
}

}  // namespace hm::prefs

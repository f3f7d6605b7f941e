/*
 * Reads a preference table from a SQLite file into a map and writes batches of changes back, each
 * batch in one transaction. Opening tries read-write, then read-only, then an immutable view, and
 * sorts failures into damaged, locked or unavailable so that the caller can decide whether the
 * file may be replaced. Rows pass a structure check before they are read, and a damaged file is
 * scanned from both ends for what still reads. The connection and its two prepared statements live
 * until close(). MoveAside renames a damaged file and needs that connection closed first.
 */
#include "platform/prefs/PrefsFile.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <string_view>
#include <unistd.h>

namespace hm::prefs {

namespace {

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

// One row as the value its type names; nullopt for a row no reader could use.
std::optional<Value> rowValue(sqlite3_stmt* st) {
    const unsigned char* t = sqlite3_column_text(st, 1);
    // Has to be read before the value is fetched as text: that call may convert the column, after
    // which SQLite no longer defines its type.
    const int storage = sqlite3_column_type(st, 2);
    if (!t || storage == SQLITE_NULL) return std::nullopt;
    const std::string_view type(reinterpret_cast<const char*>(t));
    // The bytes belong to the statement and last until its next step or finalize, so results are
    // copied into strings. The text is fetched before its length so that the length refers to the
    // text form.
    const unsigned char* raw = sqlite3_column_text(st, 2);
    const std::string_view text = raw ? std::string_view(reinterpret_cast<const char*>(raw),
                                                         static_cast<size_t>(sqlite3_column_bytes(st, 2)))
                                      : std::string_view();
    if (type == "int" || type == "float") {
        // The value as it was stored: a decimal in an int row stays a decimal, to be
        // truncated by an integer read.
        if (storage == SQLITE_INTEGER) return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, 2)));
        if (storage == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(st, 2);
            if (!std::isfinite(d)) return std::nullopt;
            return Value(d);
        }
        if (auto n = numberIn(text)) return n;
        // Text that is no number is kept as a string instead of being skipped: a string read still
        // returns it, while number reads fall back to their default.
        return Value(std::string(text));
    }
    if (type == "string") return Value(std::string(text));
    return std::nullopt;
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
    // SQLite usually hands out a connection even when opening fails, and it has to be closed too.
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, lockWaitMs);
    // SQLite may open a write-protected file read-only although read-write was asked for, so the
    // connection is asked what it got.
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    return true;
}

OpenResult PrefsFile::open(const std::filesystem::path& file, int lockWaitMs) {
    OpenResult r;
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
        int rc = SQLITE_OK;
        if (!readOnly_) {
            // A full disk or a read-only file can refuse the switch to WAL; the file still reads.
            rc = exec(db_, "PRAGMA journal_mode=WAL;");
            if (rc != SQLITE_OK && !damaged(rc) && !locked(rc))
                spdlog::warn("prefs: cannot switch {} to WAL mode: {}", file.string(), sqlite3_errmsg(db_));
            // Damage and locks keep their code and skip the reading steps below; other refusals
            // are dropped because the rows may still be readable.
            if (!damaged(rc) && !locked(rc)) rc = SQLITE_OK;
            // In WAL mode NORMAL does not sync the log at each commit. A commit survives the
            // process being killed, but the latest ones may be lost in a power cut.
            if (rc == SQLITE_OK) exec(db_, "PRAGMA synchronous=NORMAL;");
        }
        // Each step runs if the one before it succeeded, so no row is taken from a file whose
        // structure has not passed, except in the salvage below.
        if (rc == SQLITE_OK) rc = structureCheck(db_);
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
        // Code and message are taken now, since the salvage scans replace the connection's last
        // error and close() discards it.
        r.code = rc;
        r.why = sqlite3_errmsg(db_);
        if (damaged(rc)) {
            // Salvage from both ends: a damaged page in the middle hides only its own rows.
            int skipped = 0;
            scan(db_, false, r.rows, skipped);
            scan(db_, true, r.rows, skipped);
            r.status = OpenStatus::Damaged;
            close();
            return r;
        }
        // Does not go on to the next attempts: the last one opens the file as immutable, which
        // ignores locks and could read it while another program is changing it.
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
    if (db_) sqlite3_busy_timeout(db_, ms);
}

// Applies a batch completely or not at all and returns SQLITE_OK or the code of the failing step.
// The caller can therefore keep its changes after a failure and send the same batch again.
int PrefsFile::write(bool deleteAll, const Changes& changes, std::string* error) {
    if (!db_) return SQLITE_CANTOPEN;
    auto fail = [&](int rc) {
        // The message is read before the rollback, which would replace it. Autocommit is on when
        // BEGIN itself failed or SQLite has already rolled back, and a ROLLBACK would then be an
        // error.
        if (error) *error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK;");
        return rc;
    };
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the batch.
    int rc = exec(db_, "BEGIN IMMEDIATE;");
    if (rc != SQLITE_OK) return fail(rc);
    // Creating the table at open may have been refused, and the statements below cannot be
    // prepared without it.
    if ((rc = exec(db_, kCreate)) != SQLITE_OK) return fail(rc);
    // Runs before the changes, so DeleteAll followed by setting one key leaves just that key. If a
    // later step fails, the rollback brings the old rows back.
    if (deleteAll && (rc = exec(db_, "DELETE FROM prefs;")) != SQLITE_OK) return fail(rc);
    // Prepared at the first write and kept for the following ones; close() finalizes both
    // statements.
    if (!upsert_ && (rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3);",
                                             -1, &upsert_, nullptr)) != SQLITE_OK)
        return fail(rc);
    if (!remove_ &&
        (rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &remove_, nullptr)) != SQLITE_OK)
        return fail(rc);
    for (auto& [key, value] : changes) {
        // An entry without a value is a delete. Deleting a key that has no row also ends in
        // SQLITE_DONE, so it counts as success.
        sqlite3_stmt* st = value ? upsert_ : remove_;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // TRANSIENT makes SQLite copy the bytes; the type names below are literals that outlive
        // the statement, so STATIC is enough for them.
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
        // Reset before the result is judged, so that neither COMMIT nor ROLLBACK meets a statement
        // that is still active.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    // A COMMIT that fails on a lock leaves the transaction open; fail() rolls it back so the next
    // BEGIN can work.
    if ((rc = exec(db_, "COMMIT;")) != SQLITE_OK) return fail(rc);
    return SQLITE_OK;
}

// TRUNCATE copies the log into the main file and cuts the log to zero bytes. A closed or read-only
// connection has nothing to fold in and reports success.
int PrefsFile::checkpoint() {
    if (!db_ || readOnly_) return SQLITE_OK;
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// The statements go first, because sqlite3_close refuses to close a connection that still has
// some. Everything is reset, so a second call does nothing.
void PrefsFile::close() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (remove_) sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
}

// Returns the new path, or an empty one when the rename failed and the file is still in its place.
// Two copies made in second 1000 become "prefs.db.damaged-1000" and "prefs.db.damaged-1000-2".
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    // Never overwrite an earlier damaged copy.
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        if (error) *error = ec.message();
        return {};
    }
    // SQLite finds the log by the database's name, so one left behind would be taken for the new
    // file's. Moved along under the matching name, it still belongs to the damaged copy.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file, sideAside = aside;
        side += suffix;
        sideAside += suffix;
        std::error_code ec2;
        if (std::filesystem::exists(side, ec2)) std::filesystem::rename(side, sideAside, ec2);
    }
    return aside;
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

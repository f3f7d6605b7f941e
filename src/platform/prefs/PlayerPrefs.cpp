#include "platform/prefs/PlayerPrefs.h"

#include <chrono>
#include <map>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <variant>

namespace hm {

namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> cache;
    bool warnedMemoryOnly = false;
};

Store& store() {
    static Store s;
    return s;
}

void closeDb(Store& s) {
    if (s.upsert) sqlite3_finalize(s.upsert);
    if (s.remove) sqlite3_finalize(s.remove);
    s.upsert = s.remove = nullptr;
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
}

bool exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        spdlog::warn("prefs: '{}' failed: {}", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Opens the file and reads every row; false when the file is not a usable store.
bool tryOpen(Store& s, const std::filesystem::path& file, std::string& why) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &s.db, flags, nullptr) != SQLITE_OK) {
        why = s.db ? sqlite3_errmsg(s.db) : "cannot open";
        closeDb(s);
        return false;
    }
    sqlite3_busy_timeout(s.db, 2000);
    if (!exec(s.db, "PRAGMA journal_mode=WAL;") || !exec(s.db, "PRAGMA synchronous=NORMAL;")) {
        why = sqlite3_errmsg(s.db);
        closeDb(s);
        return false;
    }
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(s.db, "PRAGMA quick_check;", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) {
        why = "integrity check failed";
        closeDb(s);
        return false;
    }
    if (!exec(s.db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
              "('int','float','string')), value NOT NULL);")) {
        why = sqlite3_errmsg(s.db);
        closeDb(s);
        return false;
    }
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs;", -1, &all, nullptr) != SQLITE_OK) {
        why = std::string("unexpected table layout: ") + sqlite3_errmsg(s.db);
        closeDb(s);
        return false;
    }
    s.cache.clear();
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        if (!k || !t) continue;
        const std::string_view type(t);
        if (type == "int")
            s.cache[k] = static_cast<int>(sqlite3_column_int64(all, 2));
        else if (type == "float")
            s.cache[k] = static_cast<float>(sqlite3_column_double(all, 2));
        else {
            const unsigned char* v = sqlite3_column_text(all, 2);
            s.cache[k] = std::string(v ? reinterpret_cast<const char*>(v) : "");
        }
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(s.db);
        closeDb(s);
        return false;
    }
    if (sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3);", -1,
                           &s.upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1;", -1, &s.remove, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(s.db);
        closeDb(s);
        return false;
    }
    return true;
}

void moveAside(const std::filesystem::path& file, const std::string& why) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    // Never overwrite an earlier damaged copy.
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::error_code ec2;
        if (std::filesystem::exists(side, ec2)) std::filesystem::rename(side, sideAside, ec2);
    }
    if (ec)
        spdlog::error("saved progress in {} is unreadable ({}) and could not be moved aside: {}", file.string(),
                      why, ec.message());
    else
        spdlog::warn("saved progress in {} is unreadable ({}); moved it to {} and starting from defaults",
                     file.string(), why, aside.string());
}

void writeRow(std::string_view key, const Value& v) {
    Store& s = store();
    s.cache[std::string(key)] = v;
    if (!s.db) {
        if (!s.warnedMemoryOnly) {
            spdlog::warn("prefs: no store file is open; values are kept for this run only");
            s.warnedMemoryOnly = true;
        }
        return;
    }
    sqlite3_stmt* st = s.upsert;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&v)) {
        sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, *f);
    } else {
        const auto& str = std::get<std::string>(v);
        sqlite3_bind_text(st, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st) != SQLITE_DONE)
        spdlog::error("prefs: writing '{}' failed: {}", key, sqlite3_errmsg(s.db));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

const Value* find(std::string_view key) {
    auto& c = store().cache;
    auto it = c.find(key);
    return it == c.end() ? nullptr : &it->second;
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& file) {
    Store& s = store();
    closeDb(s);
    s.cache.clear();
    s.file = file;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    if (tryOpen(s, file, why)) return true;
    moveAside(file, why);
    if (tryOpen(s, file, why)) return true;
    spdlog::error("prefs: cannot create {}: {}; progress is kept for this run only", file.string(), why);
    return false;
}

void PlayerPrefs::Close() {
    Store& s = store();
    closeDb(s);
    s.cache.clear();
    s.warnedMemoryOnly = false;
}

bool PlayerPrefs::isOpen() { return store().db != nullptr; }
std::filesystem::path PlayerPrefs::path() { return store().file; }

int PlayerPrefs::GetInt(std::string_view key, int def) {
    const Value* v = find(key);
    if (v)
        if (auto* i = std::get_if<int>(v)) return *i;
    return def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
    const Value* v = find(key);
    if (!v) return def;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
    return def;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    const Value* v = find(key);
    if (v)
        if (auto* s = std::get_if<std::string>(v)) return *s;
    return std::string(def);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { writeRow(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { writeRow(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { writeRow(key, std::string(value)); }
bool PlayerPrefs::HasKey(std::string_view key) { return find(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = store();
    auto it = s.cache.find(key);
    if (it != s.cache.end()) s.cache.erase(it);
    if (!s.db) return;
    sqlite3_reset(s.remove);
    sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.remove) != SQLITE_DONE) spdlog::error("prefs: deleting '{}' failed", key);
    sqlite3_reset(s.remove);
}

void PlayerPrefs::DeleteAll() {
    Store& s = store();
    s.cache.clear();
    if (s.db) exec(s.db, "DELETE FROM prefs;");
}

void PlayerPrefs::Save() {
    Store& s = store();
    if (s.db) sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

}  // namespace hm

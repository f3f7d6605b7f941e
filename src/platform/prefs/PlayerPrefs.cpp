/*
 * Keeps the preference values in a process-wide in-memory cache and mirrors changes to an SQLite
 * file. Open must come first for anything to be stored on disk: it finishes or starts a recovery
 * if needed, then fills the cache. Reads look only at the cache. A change updates the cache, joins
 * a pending set and goes through flush, which writes that set as one transaction. If the write
 * fails the set stays whole, and a recorded problem keeps later changes from touching the file
 * until Retry, Save, Flush or Close tries again.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cmath>
#include <limits>
#include <set>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "platform/prefs/PrefsFile.h"

namespace hm {

namespace {

using prefs::Value;
using Clock = std::chrono::steady_clock;

// Failed writes wait 250, 500, 1000 and then 2000 ms before the next scheduled attempt; a write
// that succeeds puts the delay back to 250.
constexpr int kFirstRetryMs = 250;
constexpr int kLongestRetryMs = 2000;

// The cache is what readers see, pending is what the file still lacks. No mutex guards this state,
// so calls must not overlap between threads.
struct Store {
    prefs::PrefsFile file;
    std::filesystem::path path;
    prefs::Rows cache;
    // Holds one entry per key, so a later change replaces an earlier one that was not written yet;
    // nullopt stands for a delete.
    prefs::Changes pending;
    // The write empties the table before it applies pending, so values set after a DeleteAll
    // survive it.
    bool pendingDeleteAll = false;
    int groupDepth = 0;
    // No file existed and none could be made: one is made by the first write that can.
    bool createLater = false;
    // The file exists but could not be read: writing it would overwrite progress never seen.
    bool neverWrite = false;
    // A non-empty saveProblem is also a gate: change, DeleteAll and the end of a transaction then
    // leave their work pending instead of flushing.
    std::string saveProblem, loadProblem;
    Clock::time_point nextRetry{};
    int retryDelayMs = kFirstRetryMs;
    std::set<std::string, std::less<>> clampLogged;
};

Store& store() {
    static Store s;
    return s;
}

// Logs only when the reason changes, so repeated failures with one cause give one line. An empty
// reason means saving works.
void setProblem(Store& s, const std::string& why) {
    if (why != s.saveProblem) {
        if (why.empty())
            spdlog::info("prefs: progress is being saved again");
        else
            spdlog::warn("prefs: progress is not being saved: {}", why);
    }
    s.saveProblem = why;
}

// True means nothing is left to write; false leaves pending as it was. It does not look at
// groupDepth, so callers must check that themselves.
bool flush(Store& s, int lockWaitMs) {
    if (s.pending.empty() && !s.pendingDeleteAll) return true;
    if (s.neverWrite) return false;
    if (!s.file.isOpen()) {
        if (!s.createLater) return false;
        auto r = s.file.open(s.path, lockWaitMs);
        if (r.status != prefs::OpenStatus::Ok) {
            s.file.close();
            setProblem(s, r.notice.empty() ? prefs::ReasonFor(r.code, s.path) : r.notice);
            return false;
        }
        s.createLater = false;
        spdlog::info("prefs: created {}", s.path.string());
    }
    // The wait given here covers this write alone. The frame budget is put back afterwards,
    // because the checkpoint in Save uses whatever budget was set last.
    s.file.setLockWait(lockWaitMs);
    std::string err;
    const int rc = s.file.write(s.pendingDeleteAll, s.pending, &err);
    s.file.setLockWait(PlayerPrefs::kFrameLockWaitMs);
    if (rc == 0) {
        // Cleared only after the commit: a failed write is rolled back as a whole, so the full set
        // has to be sent again.
        s.pending.clear();
        s.pendingDeleteAll = false;
        s.retryDelayMs = kFirstRetryMs;
        setProblem(s, "");
        return true;
    }
    const std::string why = prefs::ReasonFor(rc, s.path);
    // Must compare before setProblem overwrites the old reason; the SQLite text is then logged
    // once per new reason.
    if (why != s.saveProblem) spdlog::debug("prefs: write failed: {}", err);
    setProblem(s, why);
    s.nextRetry = Clock::now() + std::chrono::milliseconds(s.retryDelayMs);
    s.retryDelayMs = std::min(s.retryDelayMs * 2, kLongestRetryMs);
    return false;
}

// nullopt deletes the key. The delete is queued even when the cache lacks the key, since a row
// skipped as unreadable at load may still be in the file.
void change(std::string_view key, std::optional<Value> v) {
    Store& s = store();
    if (v)
        s.cache[std::string(key)] = *v;
    else if (auto it = s.cache.find(key); it != s.cache.end())
        s.cache.erase(it);
    s.pending[std::string(key)] = std::move(v);
    // While the file refuses writes the next attempt waits for Retry, so a frame with many
    // writes still waits on a lock at most once.
    if (s.groupDepth == 0 && s.saveProblem.empty()) flush(s, PlayerPrefs::kFrameLockWaitMs);
}

// The pointer leads into the cache, so use it before the next change or Close.
const Value* find(std::string_view key) {
    auto& c = store().cache;
    auto it = c.find(key);
    return it == c.end() ? nullptr : &it->second;
}

// Expects a finite v. For example 3000000000 reads as 2147483647, with one warning per key until
// Close.
int clampToInt(std::string_view key, double v) {
    if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
    Store& s = store();
    if (!s.clampLogged.count(key)) {
        s.clampLogged.emplace(key);
        spdlog::warn("prefs: '{}' holds {}, past the integer range; it reads as {}", key, v, v < 0 ? INT_MIN : INT_MAX);
    }
    return v < 0 ? INT_MIN : INT_MAX;
}

}  // namespace

namespace {

std::string recoveredText(std::size_t n) {
    return "the save file was damaged; " + std::to_string(n) + (n == 1 ? " value was" : " values were") + " recovered";
}

// Puts `rows` salvaged from a damaged store in place of `file` and opens the result; false
// keeps them in memory only (never written over a file that could not be replaced).
bool openRecovered(Store& s, const std::filesystem::path& file, const prefs::Rows& rows, bool keepOld,
                   const std::string& from) {
    // The connection has to be gone before the file and its side files are renamed or removed.
    s.file.close();
    // Filled before anything can fail, so the recovered values are readable on every return path.
    s.cache = rows;
    s.loadProblem = recoveredText(rows.size());
    std::string err;
    std::filesystem::path aside;
    if (!prefs::ReplaceWithRows(file, rows, keepOld, &aside, &err)) {
        spdlog::error("prefs: {} cannot be replaced with the {} values recovered from {}: {}; keeping them in memory",
                      file.string(), rows.size(), from, err);
        // Marks the values as unsaved, while neverWrite makes flush refuse them and leaves the
        // damaged file alone.
        for (auto& [k, v] : rows) s.pending[k] = v;
        s.neverWrite = true;
        setProblem(s, "the save file is damaged and cannot be replaced");
        return false;
    }
    if (!aside.empty())
        spdlog::warn("prefs: {} is damaged; moved it to {} and kept the {} values that still read", file.string(),
                     aside.string(), rows.size());
    else
        spdlog::warn("prefs: {} held no progress; put the {} values recovered from {} in its place", file.string(),
                     rows.size(), from);
    prefs::OpenResult r = s.file.open(file, PlayerPrefs::kOpenLockWaitMs);
    s.file.setLockWait(PlayerPrefs::kFrameLockWaitMs);
    if (r.status != prefs::OpenStatus::Ok) {
        // The recovered file is in place; this run keeps its values in memory and writes them
        // (over that file, which holds the same) as soon as it can.
        s.file.close();
        for (auto& [k, v] : rows) s.pending[k] = v;
        s.createLater = true;
        setProblem(s, r.notice.empty() ? prefs::ReasonFor(r.code, file) : r.notice);
        return false;
    }
    // From here the cache holds what was read back from the new file.
    s.cache = std::move(r.rows);
    return true;
}

}  // namespace

// Close runs first, so pending values go to the previous path and the flags start out false.
bool PlayerPrefs::Open(const std::filesystem::path& file) {
    Close();
    Store& s = store();
    s.path = file;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (const auto special = prefs::SpecialFileAt(file); !special.empty()) {
        // Never opened, never replaced: whatever put it there keeps it.
        spdlog::error("prefs: {} is not a regular file; progress is kept in memory", special.string());
        s.neverWrite = true;
        setProblem(s, "the save file is not a regular file");
        return false;
    }
    // A recovery that a crash cut short: its salvage is newer than anything at the file's name.
    std::string err;
    // Has to run before the file is opened, or the open would read the older file or create an
    // empty one in its place.
    std::filesystem::path aside;
    const bool finished = prefs::FinishReplacement(file, &aside, &err);
    if (finished)
        spdlog::warn("prefs: finished the recovery of a damaged save{}", aside.empty() ? "" : " (moved aside as " + aside.string() + ")");
    else if (!err.empty())
        spdlog::error("prefs: cannot finish the recovery of a damaged save: {}", err);
    std::remove(prefs::Beside(file, ".salvage-new").c_str());  // a salvage cut short; its rows are still at the source

    // Taken before the open, which creates a missing file; the Unavailable case needs to know
    // which it was.
    const bool existed = std::filesystem::exists(file, ec);
    prefs::OpenResult r = s.file.open(file, kOpenLockWaitMs);
    s.file.setLockWait(kFrameLockWaitMs);
    switch (r.status) {
    case prefs::OpenStatus::Ok:
        if (r.rows.empty() && !s.file.readOnly()) {
            // No progress at all, and a damaged copy beside it: a recovery an older run left
            // unfinished. Its rows are the player's.
            if (auto copy = prefs::NewestDamagedCopy(file)) {
                // Replaces the empty store without keeping it; the damaged copy stays where it is.
                prefs::Rows rows = prefs::Salvage(*copy);
                if (!rows.empty()) return openRecovered(s, file, rows, false, copy->string());
            }
        }
        s.cache = std::move(r.rows);
        if (finished)
            s.loadProblem = recoveredText(s.cache.size());
        else if (r.skippedRows > 0)
            s.loadProblem = std::to_string(r.skippedRows) + (r.skippedRows == 1 ? " saved value was" : " saved values were") +
                            " unreadable and reset";
        // Still counts as open, since its values read; the problem set here keeps changes in
        // memory.
        if (s.file.readOnly()) setProblem(s, prefs::ReasonFor(SQLITE_READONLY, file));
        return true;
    case prefs::OpenStatus::Damaged:
        spdlog::warn("prefs: {} is damaged ({}); {} values still read", file.string(), r.why, r.rows.size());
        return openRecovered(s, file, r.rows, true, file.string());
    case prefs::OpenStatus::Locked:
        spdlog::error("prefs: {} stayed locked by another program for {} ms; progress of this run is kept in memory only",
                      file.string(), kOpenLockWaitMs);
        s.neverWrite = true;
        setProblem(s, "another program is using the save file");
        return false;
    case prefs::OpenStatus::Unavailable:
        // A file that exists but cannot be read must not be overwritten with values built on
        // defaults; a missing one is made as soon as the folder takes it.
        s.neverWrite = existed;
        s.createLater = !existed;
        setProblem(s, r.notice.empty() ? prefs::ReasonFor(r.code, file) : r.notice);
        spdlog::error("prefs: cannot use {} ({}); progress is kept in memory", file.string(), r.why);
        return false;
    }
    return false;
}

void PlayerPrefs::Close() {
    Store& s = store();
    // Pending work is tried with the long wait before the state is cleared; whatever fails here is
    // dropped after the log line.
    if (!s.pending.empty() || s.pendingDeleteAll) {
        s.groupDepth = 0;
        if (!flush(s, kOpenLockWaitMs) && !s.path.empty())
            spdlog::error("prefs: {} changed values could not be saved ({})", s.pending.size(), s.saveProblem);
    }
    s.file.close();
    s.cache.clear();
    s.pending.clear();
    s.pendingDeleteAll = false;
    s.groupDepth = 0;
    s.createLater = s.neverWrite = false;
    s.saveProblem.clear();
    s.loadProblem.clear();
    s.retryDelayMs = kFirstRetryMs;
    s.clampLogged.clear();
    s.path.clear();
}

bool PlayerPrefs::isOpen() { return store().file.isOpen(); }
std::filesystem::path PlayerPrefs::path() { return store().path; }

// Truncates before the range check, so 12.9 gives 12, -12.9 gives -12 and 2147483647.5 still fits.
// Text gives the default; numeric text in int or float rows already became a number at load.
int PlayerPrefs::GetInt(std::string_view key, int def) {
    const Value* v = find(key);
    if (!v) return def;
    if (auto* i = std::get_if<std::int64_t>(v)) return clampToInt(key, static_cast<double>(*i));
    if (auto* d = std::get_if<double>(v)) return std::isfinite(*d) ? clampToInt(key, std::trunc(*d)) : def;
    return def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
    const Value* v = find(key);
    if (!v) return def;
    double d;
    if (auto* i = std::get_if<std::int64_t>(v))
        d = static_cast<double>(*i);
    else if (auto* f = std::get_if<double>(v))
        d = *f;
    else
        return def;
    if (!std::isfinite(d)) return def;
    // A double beyond the float range cannot be cast with a defined result, so 1e300 reads as the
    // largest float.
    constexpr double top = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(d, -top, top));
}

// A stored number is not formatted as text; it gives the default.
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    const Value* v = find(key);
    if (v)
        if (auto* s = std::get_if<std::string>(v)) return *s;
    return std::string(def);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { change(key, Value(static_cast<std::int64_t>(value))); }
// Widening a float to double is exact, so GetFloat returns the same value.
void PlayerPrefs::SetFloat(std::string_view key, float value) { change(key, Value(static_cast<double>(value))); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { change(key, Value(std::string(value))); }
bool PlayerPrefs::HasKey(std::string_view key) { return find(key) != nullptr; }
void PlayerPrefs::DeleteKey(std::string_view key) { change(key, std::nullopt); }

void PlayerPrefs::DeleteAll() {
    Store& s = store();
    s.cache.clear();
    // Earlier unsaved changes are covered by the delete, so they are dropped rather than written
    // first.
    s.pending.clear();
    s.pendingDeleteAll = true;
    if (s.groupDepth == 0 && s.saveProblem.empty()) flush(s, kFrameLockWaitMs);
}

// Tries the write even while a problem is recorded. Inside a transaction the changes stay grouped
// and only the checkpoint runs.
void PlayerPrefs::Save() {
    Store& s = store();
    if (s.groupDepth == 0) flush(s, kFrameLockWaitMs);
    s.file.checkpoint();
}

// Nested transactions only count: two levels go 1, 2, 1, 0, and the write happens at 0.
PlayerPrefs::Transaction::Transaction() { ++store().groupDepth; }

PlayerPrefs::Transaction::~Transaction() {
    Store& s = store();
    // The check for a positive depth matters when Close ran inside the transaction and already
    // reset the count; without it the depth would turn negative and block later writes.
    if (s.groupDepth > 0 && --s.groupDepth == 0 && s.saveProblem.empty()) flush(s, kFrameLockWaitMs);
}

std::string PlayerPrefs::saveProblem() { return store().saveProblem; }
std::string PlayerPrefs::loadProblem() { return store().loadProblem; }
bool PlayerPrefs::hasPendingWrites() { return !store().pending.empty() || store().pendingDeleteAll; }

// Cheap when idle: it returns before touching the file inside a transaction, with nothing pending,
// or before the scheduled time.
void PlayerPrefs::Retry() {
    Store& s = store();
    if (s.groupDepth > 0 || !hasPendingWrites() || Clock::now() < s.nextRetry) return;
    flush(s, kFrameLockWaitMs);
}

// Only sets a lock-free atomic flag and never touches the store, which is what lets a signal
// handler call it.
void PlayerPrefs::InterruptLockWaits() { prefs::InterruptLockWaits(); }

// Inside a transaction it returns false even with nothing pending, since writing then would split
// the group.
bool PlayerPrefs::Flush() {
    Store& s = store();
    if (s.groupDepth > 0) return false;
    return flush(s, kFrameLockWaitMs);
}

}  // namespace hm

#pragma once
// The preference store: integer, decimal and string values by key, kept in one SQLite file
// (<data dir>/prefs.db, WAL mode). A Set outside a transaction is one committed write: when the
// call returns the value survives the process being killed. When the file cannot take writes
// (full disk, a lock held elsewhere, a read-only file or folder) the values stay in memory,
// are retried, and `saveProblem()` says why nothing is being saved.
#include <filesystem>
#include <string>
#include <string_view>

namespace hm {

class PlayerPrefs {
public:
    // Opens (or creates) the store and reads every row that still reads. Only a file SQLite
    // reports as not a database or corrupt is moved aside, after its readable rows went to a
    // new file that replaces it in one rename (so a crash during the recovery never leaves an
    // empty store); a start that finds such a replacement unfinished finishes it, and one that
    // finds no progress but a damaged copy recovers from the copy. Nothing at the store's names
    // that is not a regular file is opened. Returns false when no file is in use; the store then
    // keeps values in memory.
    static bool Open(const std::filesystem::path& file);
    // Writes what is still pending (waiting longer for a lock than a frame may) and closes.
    static void Close();
    static bool isOpen();
    static std::filesystem::path path();

    // A decimal reads truncated, a number stored as text reads as that number, and values
    // past the int range are clamped (with a log line); anything else reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    // An integer key reads as its value as a number (1 reads 1.0), so a switch stored as an
    // integer still gives a usable volume; a string key reads as the default unless it holds
    // a number.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are already durable; this also folds the write-ahead log into the main file.
    static void Save();

    // Writes made while a Transaction lives reach the file together, in one SQLite
    // transaction, when the outermost one ends: after a crash either all of them are stored
    // or none. Reads inside see the new values at once.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // Empty while every write reaches the file; otherwise a short reason such as "the disk is
    // full", for the player's notice.
    static std::string saveProblem();
    // Set when loading lost something (a damaged file moved aside, unreadable rows skipped);
    // empty otherwise.
    static std::string loadProblem();
    static bool hasPendingWrites();
    // Retries pending writes when a retry is due; the frame loop calls it every frame. Never
    // waits on a lock for more than a few milliseconds.
    static void Retry();
    // Retries now, whatever the schedule (tests, and the last attempt at exit).
    static bool Flush();
    // From now on a wait for another program's lock gives up at once, so that a stop asked for
    // (SIGTERM, SIGINT) is never held up by one. Safe to call from a signal handler.
    static void InterruptLockWaits();

    // How long a write may wait for another process's lock during play, and at open and exit.
    static constexpr int kFrameLockWaitMs = 4;
    static constexpr int kOpenLockWaitMs = 2500;
};

}  // namespace hm

#pragma once
// The preference store: integer, decimal and string values by key, kept in one SQLite file
// (<data dir>/prefs.db, WAL mode). Every Set is one committed write: when the call returns the
// value survives the process being killed.
#include <filesystem>
#include <string>
#include <string_view>

namespace hm {

class PlayerPrefs {
public:
    // Opens (or creates) the store. A damaged or unreadable file is moved aside with a log line
    // and the store starts empty. Returns false only when no file could be used at all; the
    // store then keeps values in memory for this run.
    static bool Open(const std::filesystem::path& file);
    static void Close();
    static bool isOpen();
    static std::filesystem::path path();

    static int GetInt(std::string_view key, int defaultValue = 0);
    // An integer key reads as its value as a number (1 reads 1.0), so a switch stored as an
    // integer still gives a usable volume; a string key reads as the default.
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
};

}  // namespace hm

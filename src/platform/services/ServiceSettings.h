#pragma once
// The outside services' settings, read from data/services.json at start and validated there:
// the three outgoing pages (developer's store page, the game's store page, privacy policy),
// the application identifier, and whether the house ads run. Only addresses that passed
// these checks are ever opened as pages.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hm {

struct ServiceSettings {
    std::string appId;          // a package name: example.harrowmere.farm
    std::string developerPage;  // https only (or the store's own scheme on Android)
    // The game's store page: the store's prefix (pages.store, ending in "/" or "=") followed by
    // the app id, so another app id opens its own page.
    std::string storePrefix;
    std::string storePage;
    std::string privacyPage;
    bool houseAds = true;

    // nullopt and one clear line in `error` when the text is not valid settings.
    static std::optional<ServiceSettings> Parse(std::string_view json, std::string& error);
    static std::optional<ServiceSettings> LoadFile(const std::filesystem::path& file, std::string& error);
    // The game's own services.json, through the asset reader.
    static std::optional<ServiceSettings> LoadAsset(std::string& error);

    // The settings in force. Until a load succeeds they come from the game's asset on first use;
    // if that fails too, every page is empty (nothing opens) and house ads are off.
    static const ServiceSettings& Current();
    static void SetCurrent(const ServiceSettings& s);
    // Loads `file` into Current(); returns an empty string or the error line.
    static std::string Load(const std::filesystem::path& file);
    // Loads the game's own asset into Current(), the same way.
    static std::string LoadDefault();
    static constexpr const char* kAsset = "services.json";
    static std::filesystem::path DefaultFile();  // the asset as a plain file under the data dir
};

// [A-Za-z][A-Za-z0-9_]* joined by dots, at least two parts.
bool IsPackageName(std::string_view id);

// An address the game may open: scheme http or https (and market on Android), a host of
// letters, digits, dots and hyphens with an optional port, nothing but printable ASCII
// without spaces. `why` gets the reason for a refusal.
bool IsOpenableAddress(std::string_view url, std::string* why = nullptr);
// What a page in the settings must be: as IsOpenableAddress, but https only (or the store's
// own scheme on Android).
bool IsPageAddress(std::string_view url, std::string* why = nullptr);

}  // namespace hm

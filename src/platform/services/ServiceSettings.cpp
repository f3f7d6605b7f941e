/*
 * Turns JSON text into a validated settings value and keeps the one in force in gCurrent, a single
 * shared slot. Text goes through the strict JSON parser, then the checks of keys, app id and
 * pages; the first failure ends the parse with one error line and no partial result. Page
 * addresses and addresses to be opened share one checker, which differs only in whether plain http
 * passes. A load replaces the slot only on success, and the first read fills it when no load has.
 */
#include "platform/services/ServiceSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <spdlog/spdlog.h>

#include "platform/base/FileRead.h"
#include "platform/base/GameData.h"
#include "platform/files/Assets.h"
#include "platform/base/StrictJson.h"

namespace hm {

namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Folds only A to Z, so the result does not depend on the locale; checkAddress uses it to accept a
// scheme written as "HTTPS".
std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Always returns false, so a check can report its reason and fail in one return statement; `why`
// may be null.
bool refuse(std::string* why, std::string msg) {
    if (why) *why = std::move(msg);
    return false;
}

// Checks everything after "scheme:"; `needHost` wants "//host[:port]" first.
bool checkRest(std::string_view url, std::size_t after, bool needHost, std::string* why) {
    // The whole address is scanned, scheme included. The unsigned type matters: with a signed
    // char, bytes from 0x80 up would be negative and get the control character message instead.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return refuse(why, "it contains whitespace or a control character");
        if (c >= 0x80) return refuse(why, "it contains a character outside ASCII (percent-encode it)");
    }
    if (!needHost) return after < url.size() ? true : refuse(why, "nothing follows the scheme");
    if (url.substr(after, 2) != "//") return refuse(why, "no \"//\" after the scheme");
    std::size_t p = after + 2;
    // The authority ends at the first "/", "?" or "#", or at the end of the address. With nothing
    // after "//" it is empty and is refused below as "no host".
    const std::size_t end = url.find_first_of("/?#", p);
    const std::string_view authority = url.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
    std::string_view host = authority;
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        // Splitting at the first colon also refuses user names and passwords: in "a:80@b" the port
        // would be "80@b", which fails the digit test, and a bare "a@b" fails the host's character
        // test.
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        // Five digits at most keeps the sum below at 99999 or less, so it cannot overflow; "8080"
        // builds up as 8, 80, 808, 8080.
        if (port.empty() || port.size() > 5) return refuse(why, "a bad port");
        long value = 0;
        for (char c : port) {
            if (!isDigit(c)) return refuse(why, "a bad port");
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return refuse(why, "a bad port");
    }
    if (host.empty()) return refuse(why, "no host");
    // front() and back() need the host to be non-empty, which the check above ensures.
    if (host.front() == '.' || host.front() == '-' || host.back() == '.' || host.find("..") != std::string_view::npos)
        return refuse(why, "a malformed host");
    for (char c : host)
        if (!isAlpha(c) && !isDigit(c) && c != '.' && c != '-')
            return refuse(why, "the host has a character other than letters, digits, dots and hyphens");
    return true;
}

bool checkAddress(std::string_view url, bool pagesOnly, std::string* why) {
    if (url.empty()) return refuse(why, "the address is empty");
    if (url.size() > 2048) return refuse(why, "the address is longer than 2048 characters");
    // Only the first colon ends the scheme; a later one belongs to the port or the path.
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return refuse(why, "no scheme");
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme == "https" || (!pagesOnly && scheme == "http")) return checkRest(url, colon + 1, true, why);
#if defined(__ANDROID__)
    if (scheme == "market") return checkRest(url, colon + 1, false, why);
#endif
    return refuse(why, pagesOnly ? "only https addresses are allowed (scheme \"" + scheme + "\")"
                                 : "only http and https addresses are opened (scheme \"" + scheme + "\")");
}

// Main thread only, like the rest of the game.
std::optional<ServiceSettings> gCurrent;

}  // namespace

bool IsPackageName(std::string_view id) {
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        // This one test refuses an empty id, a trailing dot ("a.b." arrives here with i at the
        // end), a double dot and a part that starts with a digit.
        if (i >= id.size() || !isAlpha(id[i])) return false;
        ++i;
        while (i < id.size() && (isAlpha(id[i]) || isDigit(id[i]) || id[i] == '_')) ++i;
        ++parts;
        // "a.b1" ends here with two parts and passes; "a" ends with one and fails.
        if (i == id.size()) return parts >= 2;
        if (id[i] != '.') return false;
        ++i;
    }
}

bool IsOpenableAddress(std::string_view url, std::string* why) { return checkAddress(url, false, why); }
bool IsPageAddress(std::string_view url, std::string* why) { return checkAddress(url, true, why); }

// The app id is read before the pages because the store page is checked and built with it.
std::optional<ServiceSettings> ServiceSettings::Parse(std::string_view text, std::string& error) {
    std::optional<nlohmann::json> parsed = ParseStrictJson(text, &error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        error = "the top level must be an object";
        return std::nullopt;
    }
    for (auto& [key, v] : j.items())
        if (key != "app_id" && key != "pages" && key != "house_ads") {
            error = "unknown key \"" + key + "\" (keys: app_id, pages, house_ads)";
            return std::nullopt;
        }
    ServiceSettings s;
    auto id = j.find("app_id");
    if (id == j.end() || !id->is_string()) {
        error = "\"app_id\" must be a string";
        return std::nullopt;
    }
    s.appId = id->get<std::string>();
    if (!IsPackageName(s.appId)) {
        error = "\"app_id\": \"" + s.appId + "\" is not a package name like example.harrowmere.farm";
        return std::nullopt;
    }
    auto pages = j.find("pages");
    if (pages == j.end() || !pages->is_object()) {
        error = "\"pages\" must be an object with developer, store and privacy";
        return std::nullopt;
    }
    struct Page {
        const char* key;
        std::string* out;
    };
    // The table points into `s`, so `s` must stay in place until the loops below are done; each
    // accepted address is written straight into its field.
    const Page wanted[] = {{"developer", &s.developerPage}, {"store", &s.storePrefix}, {"privacy", &s.privacyPage}};
    for (auto& [key, v] : pages->items()) {
        bool known = false;
        for (auto& w : wanted) known = known || key == w.key;
        if (!known) {
            error = "\"pages\": unknown page \"" + key + "\" (pages: developer, store, privacy)";
            return std::nullopt;
        }
    }
    // Walking the table rather than the object's keys is what makes all three pages mandatory.
    for (auto& w : wanted) {
        auto it = pages->find(w.key);
        if (it == pages->end() || !it->is_string()) {
            error = std::string("\"pages\".\"") + w.key + "\" must be a string";
            return std::nullopt;
        }
        *w.out = it->get<std::string>();
        const bool prefix = w.out == &s.storePrefix;
        if (prefix && (w.out->empty() || (w.out->back() != '/' && w.out->back() != '='))) {
            error = "\"pages\".\"store\": the store's prefix must end in \"/\" or \"=\" (the app id follows it)";
            return std::nullopt;
        }
        std::string why;
        // The store's prefix is checked with the app id joined on, because that is the address
        // that will be opened, not the bare prefix.
        if (!IsPageAddress(prefix ? *w.out + s.appId : *w.out, &why)) {
            error = std::string("\"pages\".\"") + w.key + "\": " + why;
            return std::nullopt;
        }
    }
    s.storePage = s.storePrefix + s.appId;
    // The key is optional: when absent, houseAds keeps its default of true.
    if (auto ads = j.find("house_ads"); ads != j.end()) {
        if (!ads->is_boolean()) {
            error = "\"house_ads\" must be true or false";
            return std::nullopt;
        }
        s.houseAds = ads->get<bool>();
    }
    return s;
}

std::optional<ServiceSettings> ServiceSettings::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, &text, &error)) return std::nullopt;
    // Parse reports into its own string so that the file's name can be put in front; a read
    // failure has already filled `error` and is passed on unchanged.
    std::string why;
    auto s = Parse(text, why);
    if (!s) error = file.string() + ": " + why;
    return s;
}

std::optional<ServiceSettings> ServiceSettings::LoadAsset(std::string& error) {
    std::string text;
    if (!Assets::ReadText(kAsset, &text, &error)) return std::nullopt;
    std::string why;
    auto s = Parse(text, why);
    if (!s) error = Assets::Where(kAsset) + ": " + why;
    return s;
}

std::filesystem::path ServiceSettings::DefaultFile() { return GameDataFile(kAsset); }

std::string ServiceSettings::LoadDefault() {
    std::string error;
    auto s = LoadAsset(error);
    if (!s) return error;
    // Reached only after a successful load, so a failed one leaves the earlier settings in force.
    gCurrent = std::move(s);
    return {};
}

std::string ServiceSettings::Load(const std::filesystem::path& file) {
    std::string error;
    auto s = LoadFile(file, error);
    if (!s) return error;
    gCurrent = std::move(s);
    return {};
}

// Stored as given, without the checks of Parse; storePage must already be filled in, as it is not
// joined here.
void ServiceSettings::SetCurrent(const ServiceSettings& s) {
    gCurrent = s;
}

// The reference is to the shared slot, so a later load or SetCurrent changes what a holder of it
// sees.
const ServiceSettings& ServiceSettings::Current() {
    if (!gCurrent) {
        std::string error;
        gCurrent = LoadAsset(error);
        if (!gCurrent) {
            spdlog::error("services: {}; no page will open and house ads are off", error);
            ServiceSettings none;
            none.houseAds = false;
            // Storing the empty settings means the failure is logged once and the asset is not
            // read again on each call; a later successful load still replaces them.
            gCurrent = none;
        }
    }
    return *gCurrent;
}

}  // namespace hm

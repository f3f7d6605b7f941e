#pragma once
// What the game asks of the operating system: open an address in the matching app, quit, the
// application identifier, and share a text. On the desktop an address opens through
// SDL_OpenURL (never through a shell) and a shared text goes to the clipboard with a short
// notice; on Android the share goes through the ACTION_SEND intent. Headless, nothing leaves
// the program: addresses are recorded but not opened, and there is no share service.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

// The platform's way out of the program.
class OsBackend {
public:
    virtual ~OsBackend() = default;
    virtual const char* name() const = 0;
    // `url` has been checked already.
    virtual bool OpenAddress(const std::string& url) = 0;
    virtual bool canShare() const = 0;
    virtual bool ShareText(const std::string& text) = 0;
};

// Headless: opens nothing, shares nothing.
class NullOsBackend : public OsBackend {
public:
    const char* name() const override { return "null"; }
    bool OpenAddress(const std::string&) override { return true; }
    bool canShare() const override { return false; }
    bool ShareText(const std::string&) override { return false; }
};

// SDL_OpenURL and the clipboard (desktop), the share intent (Android).
std::unique_ptr<OsBackend> MakeSystemOsBackend();

enum class Page { Developer, Store, Privacy };

class OsServices {
public:
    // Opens an http or https address; anything else is refused with a log line. True when
    // it was handed on.
    static bool OpenURL(std::string_view url);
    // One of the pages of the settings.
    static bool OpenPage(Page page);
    static std::string PageAddress(Page page);
    static void Quit();
    static std::string ApplicationIdentifier();

    // False headless: the game's share sequence then stops without sharing.
    static bool ShareAvailable();
    static bool ShareText(std::string_view text);
    // Shows the short notice after a desktop share ("Copied to the clipboard"); the user
    // interface installs it. Without one the notice goes to the log.
    static void SetNoticeHandler(std::function<void(const std::string&)> handler);
    static void ShowNotice(const std::string& text);

    static void Install(std::unique_ptr<OsBackend> backend);
    static OsBackend& backend();

    // What went out this run: addresses handed on and texts shared (tests read these).
    static const std::vector<std::string>& openedAddresses();
    static const std::vector<std::string>& sharedTexts();
    // Null backend, empty records, no notice handler (tests).
    static void Reset();
};

}  // namespace hm

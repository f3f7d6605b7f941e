/*
 * Passes the game's requests to the system (open an address, share text, show a notice) on to a
 * replaceable backend or handler. Addresses are checked before the backend sees them, and only
 * what the backend accepted is added to the opened and shared lists. Backend, notice handler and
 * both lists live in one static state that Reset puts back to its starting values.
 */
#include "platform/services/OsServices.h"

#include <spdlog/spdlog.h>

#include "platform/engine/Engine.h"
#include "platform/services/ServiceSettings.h"

namespace hm {

namespace {

struct State {
    // Never null: it starts as the null backend, and Install and Reset put that back when there is
    // no other. The calls below rely on this and use it unchecked.
    std::unique_ptr<OsBackend> backend = std::make_unique<NullOsBackend>();
    std::function<void(const std::string&)> notice;
    std::vector<std::string> opened;
    std::vector<std::string> shared;
};

State& st() {
    static State s;
    return s;
}

const char* pageName(Page p) {
    switch (p) {
        case Page::Developer: return "developer";
        case Page::Store: return "store";
        case Page::Privacy: return "privacy";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "?";
}

}  // namespace

bool OsServices::OpenURL(std::string_view url) {
    std::string why;
    if (!IsOpenableAddress(url, &why)) {
        // Keep the log line readable whatever the address holds.
        std::string shown;
        // At most 200 bytes are logged, and each byte outside printable ASCII becomes a question
        // mark: a line break between a and b shows as a?b, and a two-byte UTF-8 character as two
        // marks.
        for (unsigned char c : url.substr(0, 200)) shown += (c < 0x20 || c >= 0x7F) ? '?' : static_cast<char>(c);
        spdlog::error("OpenURL: refused \"{}\": {}", shown, why);
        return false;
    }
    const std::string u(url);
    if (!st().backend->OpenAddress(u)) {
        spdlog::error("OpenURL: the system could not open {}", u);
        return false;
    }
    spdlog::info("OpenURL: {} (through the {} backend)", u, st().backend->name());
    st().opened.push_back(u);
    return true;
}

std::string OsServices::PageAddress(Page page) {
    const ServiceSettings& s = ServiceSettings::Current();
    switch (page) {
        case Page::Developer: return s.developerPage;
        // The running app's own page: the prefix and its id, once the id is a package name.
        case Page::Store:
            // Without a prefix the fixed store page is used. With one, the id is joined on
            // directly, so the prefix has to bring its own separator; an id that is not a package
            // name gives an empty string rather than a half-built address.
            if (s.storePrefix.empty()) return s.storePage;
            return IsPackageName(s.appId) ? s.storePrefix + s.appId : std::string();
        case Page::Privacy: return s.privacyPage;
    }
    return {};
}

bool OsServices::OpenPage(Page page) {
    const std::string url = PageAddress(page);
    // Checked here so that the log can name the page; OpenURL then applies its own check as well.
    if (!IsPageAddress(url)) {
        spdlog::error("OpenURL: no valid address for the {} page", pageName(page));
        return false;
    }
    return OpenURL(url);
}

void OsServices::Quit() {
    spdlog::info("quit requested by the game");
    Engine::instance().RequestQuit();
}

std::string OsServices::ApplicationIdentifier() { return ServiceSettings::Current().appId; }

bool OsServices::ShareAvailable() { return st().backend->canShare(); }

bool OsServices::ShareText(std::string_view text) {
    // Asking first keeps a run without sharing apart from a share the backend turned down: the
    // first is logged here, the second just returns false.
    if (!ShareAvailable()) {
        spdlog::info("share: no share service in this run");
        return false;
    }
    const std::string t(text);
    if (!st().backend->ShareText(t)) return false;
    st().shared.push_back(t);
    return true;
}

void OsServices::SetNoticeHandler(std::function<void(const std::string&)> handler) { st().notice = std::move(handler); }

void OsServices::ShowNotice(const std::string& text) {
    // Calling an empty std::function throws, so without a handler the text goes to the log.
    if (st().notice)
        st().notice(text);
    else
        spdlog::info("notice: {}", text);
}

void OsServices::Install(std::unique_ptr<OsBackend> backend) {
    // A null argument means the null backend, which keeps the pointer usable.
    st().backend = backend ? std::move(backend) : std::make_unique<NullOsBackend>();
}

OsBackend& OsServices::backend() { return *st().backend; }

const std::vector<std::string>& OsServices::openedAddresses() { return st().opened; }
const std::vector<std::string>& OsServices::sharedTexts() { return st().shared; }

void OsServices::Reset() {
    State& s = st();
    s.backend = std::make_unique<NullOsBackend>();
    // Until a handler is set again, notices go to the log.
    s.notice = nullptr;
    s.opened.clear();
    s.shared.clear();
}

}  // namespace hm

// Opening addresses, sharing, quitting and the application identifier.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/Engine.h"
#include "platform/services/OsServices.h"
#include "platform/services/ServiceSettings.h"
#include "support/LogCapture.h"

namespace hm {
namespace {

// Records what would have left the program.
struct RecordingBackend : OsBackend {
    // Both vectors belong to the fixture. The backend holds bare pointers to them, so it must not
    // be called once the test object is gone.
    std::vector<std::string>* opened;
    std::vector<std::string>* shared;
    bool share = true;
    RecordingBackend(std::vector<std::string>* o, std::vector<std::string>* s) : opened(o), shared(s) {}
    const char* name() const override { return "recording"; }
    // True whatever the address, so with this backend installed a false from OpenURL cannot have
    // come from here.
    bool OpenAddress(const std::string& url) override {
        opened->push_back(url);
        return true;
    }
    bool canShare() const override { return share; }
    bool ShareText(const std::string& t) override {
        shared->push_back(t);
        return true;
    }
};

// OsServices, ServiceSettings and Engine keep state for the whole process, so the fixture resets
// or restores what the tests change.
class Os : public ::testing::Test {
protected:
    std::vector<std::string> opened, shared;
    ServiceSettings saved;
    void SetUp() override {
        // Taken before the test body can call SetCurrent, so TearDown has the earlier settings to
        // put back.
        saved = ServiceSettings::Current();
        OsServices::Reset();
        OsServices::Install(std::make_unique<RecordingBackend>(&opened, &shared));
    }
    void TearDown() override {
        OsServices::Reset();
        ServiceSettings::SetCurrent(saved);
        // The quit test leaves its request set on the shared engine. Kept, it would break that
        // test's first check on a repeated run.
        Engine::instance().ClearQuit();
    }
};

TEST_F(Os, OnlyHttpAndHttpsAddressesAreOpened) {
    const char* good[] = {
        "https://harrowmere.example/privacy", "http://harrowmere.example", "HTTPS://Harrowmere.Example:8443/a?b=c#d",
        "https://127.0.0.1/x", "https://a-b.example/%20space",
    };
    for (const char* u : good) {
        EXPECT_TRUE(OsServices::OpenURL(u)) << u;
    }
    // Compared as exact text and in order: the address with the capital scheme and host must
    // arrive with its capitals kept.
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(good), std::end(good)));
    EXPECT_EQ(OsServices::openedAddresses(), opened);

    struct Bad {
        std::string url;
        const char* reason;
    };
    // The reason is a piece of the expected log line and fixes which check speaks first: the
    // mailto address has no "//" and holds an "@", yet must be refused for its scheme. The address
    // with a zero byte is built with its length, 30, because otherwise the string would end at
    // that byte and be a valid address. The last one is 3008 characters long.
    const Bad bad[] = {
        {"file:///etc/passwd", "only http and https"},
        {"javascript:alert(1)", "only http and https"},
        {"ftp://harrowmere.example", "only http and https"},
        {"mailto:farm@harrowmere.example", "only http and https"},
        {"market://details?id=example.harrowmere.farm", "only http and https"},
        {"harrowmere.example", "no scheme"},
        {"", "empty"},
        {"https://", "no host"},
        {"https:harrowmere.example", "no \"//\""},
        {"https://harrowmere.example/a b", "whitespace"},
        {"https://harrowmere.example/\n;rm -rf ~", "whitespace or a control"},
        {std::string("https://harrowmere.example/\0x", 30), "control"},
        {"https://user@harrowmere.example", "host has a character"},
        {"https://-x.example", "malformed host"},
        {"https://harrowmere.example:99999", "bad port"},
        {"https://harrowmere.example/caf\xc3\xa9", "outside ASCII"},
        {"https://" + std::string(3000, 'a'), "longer than 2048"},
    };
    for (const Bad& b : bad) {
        // A new capture for each address, so a line logged for an earlier one cannot satisfy the
        // checks.
        test::LogCapture log;
        EXPECT_FALSE(OsServices::OpenURL(b.url)) << b.url;
        EXPECT_TRUE(log.contains("refused")) << b.url;
        EXPECT_TRUE(log.contains(b.reason)) << b.url << ": " << (log.lines().empty() ? "" : log.lines().back());
    }
    // Still the five good addresses.
    EXPECT_EQ(opened.size(), std::size(good)) << "nothing refused reached the system";
}

TEST_F(Os, PagesAndTheAppIdentifierComeFromTheSettings) {
    ServiceSettings s;
    s.appId = "example.harrowmere.test";
    s.developerPage = "https://harrowmere.example/dev";
    s.storePage = "https://harrowmere.example/store";
    s.privacyPage = "https://harrowmere.example/privacy";
    ServiceSettings::SetCurrent(s);
    EXPECT_EQ(OsServices::ApplicationIdentifier(), "example.harrowmere.test");
    EXPECT_TRUE(OsServices::OpenPage(Page::Store));
    EXPECT_TRUE(OsServices::OpenPage(Page::Privacy));
    EXPECT_TRUE(OsServices::OpenPage(Page::Developer));
    // Opened in another order than the fields were filled in, so two swapped pages would show.
    EXPECT_EQ(opened, (std::vector<std::string>{s.storePage, s.privacyPage, s.developerPage}));

    // Settings put in place by code rather than loaded still open nothing but https.
    s.storePage = "http://harrowmere.example/store";
    ServiceSettings::SetCurrent(s);
    test::LogCapture log;
    // OpenURL accepts plain http, as the first test shows. OpenPage is stricter, so this false is
    // its own.
    EXPECT_FALSE(OsServices::OpenPage(Page::Store));
    EXPECT_TRUE(log.contains("no valid address for the store page"));
}

TEST_F(Os, ShareGoesThroughTheBackendAndHeadlessThereIsNone) {
    EXPECT_TRUE(OsServices::ShareAvailable());
    EXPECT_TRUE(OsServices::ShareText("Harrowmere"));
    EXPECT_EQ(shared, std::vector<std::string>{"Harrowmere"});

    OsServices::Install(std::make_unique<NullOsBackend>());
    EXPECT_FALSE(OsServices::ShareAvailable());
    EXPECT_FALSE(OsServices::ShareText("Harrowmere"));
    // The list outlives the change of backend and holds the first share alone: a refused share is
    // not recorded.
    EXPECT_EQ(OsServices::sharedTexts().size(), 1u);
    // Headless, an address is checked and recorded but no browser starts.
    EXPECT_TRUE(OsServices::OpenURL("https://harrowmere.example"));
    // The recording backend was replaced above, so the fixture's vector stays empty while the list
    // in OsServices still grows.
    EXPECT_EQ(opened.size(), 0u);
    EXPECT_EQ(OsServices::openedAddresses().back(), "https://harrowmere.example");
}

TEST_F(Os, QuitAsksTheEngineToStop) {
    EXPECT_FALSE(Engine::instance().quitRequested());
    OsServices::Quit();
    EXPECT_TRUE(Engine::instance().quitRequested());
}

TEST_F(Os, TheDesktopShareCopiesToTheClipboardWithANotice) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video for a clipboard: " << SDL_GetError();
    std::vector<std::string> notices;
    // The handler refers to a local vector, so no notice may be raised after the test body ends.
    OsServices::SetNoticeHandler([&](const std::string& n) { notices.push_back(n); });
    OsServices::Install(MakeSystemOsBackend());
    const std::string text = "HarrowmereDownload the game on play store at \n https://harrowmere.example/store";
    EXPECT_TRUE(OsServices::ShareAvailable());
    EXPECT_TRUE(OsServices::ShareText(text));
    // SDL hands over an allocated string that must go back through SDL_free.
    char* clip = SDL_GetClipboardText();
    EXPECT_EQ(std::string(clip ? clip : ""), text);
    SDL_free(clip);
    EXPECT_EQ(notices, std::vector<std::string>{"Copied to the clipboard"});
    // Balances the SDL_InitSubSystem above. Left out, video would stay up and the next test would
    // skip itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(Os, WithoutAWindowTheDesktopShareFailsCleanly) {
    // The failure can be provoked only while video is down, and another test in the process may
    // have started it.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP();
    OsServices::Install(MakeSystemOsBackend());
    test::LogCapture log;
    EXPECT_FALSE(OsServices::ShareText("Harrowmere"));
    EXPECT_TRUE(log.contains("no window is open"));
}

}  // namespace
}  // namespace hm

// data/services.json: what ships is valid, and what is not valid is refused with a clear line.
#include <gtest/gtest.h>

#include "platform/services/OsServices.h"
#include "platform/services/ServiceSettings.h"

namespace hm {
namespace {

// Checks how the service settings are read, from JSON text to the page address the OS layer is
// asked to open. Parse and LoadFile yield settings or nothing, with the reason in an error string,
// and the tests look at both sides. Accepted settings become the current ones through SetCurrent,
// and OsServices builds its store address from those. As the current settings are shared by the
// whole process, the test that replaces them keeps a copy and puts it back at the end.
TEST(ServiceSettingsFile, TheShippedFileLoads) {
    std::string error;
    auto s = ServiceSettings::LoadFile(ServiceSettings::DefaultFile(), error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(IsPackageName(s->appId));
    for (const std::string* page : {&s->developerPage, &s->storePage, &s->privacyPage}) {
        EXPECT_TRUE(IsPageAddress(*page)) << *page;
        EXPECT_NE(page->find("harrowmere.example"), std::string::npos) << "placeholder domain until real pages exist";
    }
}

TEST(ServiceSettingsFile, BadSettingsAreRefusedWithTheReason) {
    // A valid block spliced into the cases whose fault lies elsewhere, so that each refusal has a
    // single possible cause.
    const std::string pages =
        R"("pages": {"developer": "https://a.example/d", "store": "https://a.example/s/", "privacy": "https://a.example/p"})";
    // The reason is only a part of the expected message, so the wording around it may change
    // without breaking the test.
    struct Case {
        std::string json;
        const char* reason;
    };
    // Among the less obvious rows, the control character is written as a JSON escape, so it exists
    // only once the text is decoded and the check has to look at the decoded value. The last row
    // gives a store address that already names an app: it ends in a letter, so an app id could not
    // be joined onto it cleanly.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "top level must be an object"},
        {"{" + pages + "}", "\"app_id\" must be a string"},
        {R"({"app_id": "harrowmere", )" + pages + "}", "not a package name"},
        {R"({"app_id": "example.9farm", )" + pages + "}", "not a package name"},
        {R"({"app_id": "example.harrowmere"})", "\"pages\" must be an object"},
        {R"({"app_id": "a.b", "pages": {"developer": "https://a.example", "store": "https://a.example/"}})",
         "\"pages\".\"privacy\" must be a string"},
        {R"({"app_id": "a.b", "pages": {"developer": "http://a.example", "store": "https://a.example/", "privacy": "https://a.example"}})",
         "only https"},
        {R"({"app_id": "a.b", "pages": {"developer": "https://a.example/ x", "store": "https://a.example/", "privacy": "https://a.example"}})",
         "whitespace"},
        {R"({"app_id": "a.b", "pages": {"developer": "https://a.example/\u0007", "store": "https://a.example/", "privacy": "https://a.example"}})",
         "control character"},
        {R"({"app_id": "a.b", "pages": {"developer": "https://a.example", "store": "https://a.example/", "privacy": "https://a.example", "blog": "https://a.example"}})",
         "unknown page \"blog\""},
        {R"({"app_id": "a.b", "house_ads": "yes", )" + pages + "}", "\"house_ads\" must be true or false"},
        {R"({"app_id": "a.b", "adverts": true, )" + pages + "}", "unknown key \"adverts\""},
        {R"({"app_id": "a.b", "pages": {"developer": "https://a.example/", "store": "https://a.example/s/a.b", "privacy": "https://a.example/"}})",
         "prefix must end in"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search
        // below.
        std::string error;
        EXPECT_FALSE(ServiceSettings::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << "\n  gave: " << error;
    }
    std::string error;
    // Turning house_ads off has to be spelled out here to be tested; the key itself may be left
    // out, as the settings in the next test do.
    auto ok = ServiceSettings::Parse(R"({"app_id": "a.b", "house_ads": false, )" + pages + "}", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_FALSE(ok->houseAds);
    EXPECT_EQ(ok->storePage, "https://a.example/s/a.b") << "the store's prefix and the app id";
}

// Rate Us opens the running app's own page: the store's prefix and the app id of the settings in
// force, whichever app that is.
TEST(ServiceSettingsFile, TheStorePageIsThePrefixAndTheRunningAppsId) {
    // Two ids share one prefix and two prefixes share one id, so neither half of the address can
    // be fixed in code. The last prefix ends in an equals sign, which shows that the id is
    // appended as it is, with no slash added.
    struct Case {
        const char *appId, *prefix, *page;
    } cases[] = {{"example.harrowmere.farm", "https://shop.example/apps/", "https://shop.example/apps/example.harrowmere.farm"},
                 {"com.other.orchard", "https://shop.example/apps/", "https://shop.example/apps/com.other.orchard"},
                 {"com.other.orchard", "https://shop.example/details?id=", "https://shop.example/details?id=com.other.orchard"}};
    const ServiceSettings before = ServiceSettings::Current();
    for (const Case& c : cases) {
        std::string error;
        auto s = ServiceSettings::Parse(std::string(R"({"app_id": ")") + c.appId + R"(", "pages": {"developer": "https://a.example/", "store": ")" +
                                            c.prefix + R"(", "privacy": "https://a.example/p"}})",
                                        error);
        ASSERT_TRUE(s) << error;
        // The store page is looked up in the current settings, so they must be in place before the
        // address is asked for.
        ServiceSettings::SetCurrent(*s);
        // Empties the list of opened pages, so that the comparison below sees this case's page
        // alone.
        OsServices::Reset();
        EXPECT_EQ(OsServices::PageAddress(Page::Store), c.page);
        ASSERT_TRUE(OsServices::OpenPage(Page::Store));
        EXPECT_EQ(OsServices::openedAddresses(), std::vector<std::string>{c.page});
    }
    // An id that is no package name opens nothing rather than a made-up address.
    ServiceSettings bad = ServiceSettings::Current();
    // Written straight into the struct, past the checks in Parse. The store page copied along with
    // it is still the valid one from the last case, so the id itself has to be checked when the
    // address is asked for.
    bad.appId = "../../evil";
    ServiceSettings::SetCurrent(bad);
    OsServices::Reset();
    EXPECT_EQ(OsServices::PageAddress(Page::Store), "");
    EXPECT_FALSE(OsServices::OpenPage(Page::Store));
    EXPECT_TRUE(OsServices::openedAddresses().empty());
    // Puts back the settings saved before the loop, so that tests run later in this process do not
    // see the made-up apps.
    ServiceSettings::SetCurrent(before);
    OsServices::Reset();
}

TEST(ServiceSettingsFile, PackageNames) {
    // The rule these rows pin down: at least two parts joined by dots, each starting with a letter
    // and going on with letters, digits or underscores. So Farm_Games and Harrowmere2 pass, while
    // 1b and _a fail on their first character and a double, leading or trailing dot fails for
    // leaving a part empty.
    const std::pair<const char*, bool> cases[] = {
        {"example.harrowmere.farm", true}, {"com.Farm_Games.Harrowmere2", true}, {"a.b", true},
        {"harrowmere", false},             {".a.b", false},                      {"a..b", false},
        {"a.b.", false},                   {"a.1b", false},                      {"_a.b", false},
        {"a.b-c", false},                  {"", false},                          {"a .b", false},
    };
    for (auto [id, ok] : cases) EXPECT_EQ(IsPackageName(id), ok) << id;
}

TEST(ServiceSettingsFile, AMissingFileNamesItself) {
    // Load hands its message back as the return value, unlike LoadFile, which fills an error
    // argument. The path must be in that message so the reader knows which file was looked for.
    EXPECT_NE(ServiceSettings::Load("/nonexistent/services.json").find("/nonexistent/services.json"), std::string::npos);
}

}  // namespace
}  // namespace hm

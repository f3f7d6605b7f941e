// The asset reader: both backends read the same bytes, refuse the same faults with a line that
// names the asset, and a name can never leave the game's data.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

#include "platform/base/GameData.h"
#include "platform/files/Assets.h"
#include "platform/ui/Font.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

// Runs the asset reader over a temporary directory tree and over buffers in memory, and checks the
// bytes, the error texts and the names it accepts. SetUp writes a small, a large and an empty file
// plus a directory named like a file; the tests then install a reader with Assets::Use and read
// through the static calls of Assets. The installed reader is shared state, so TearDown takes it
// out before the tree is deleted. Tests that compare backends loop over one list, so the same
// checks meet both plain files and SDL_RWops.
class AssetReaders : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        // The tree is removed first in case an earlier process with the same id left one behind.
        root_ = fs::temp_directory_path() / ("hm-assets-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "fonts");
        fs::create_directories(root_ / "adir.json");
        write("small.json", "{\"a\": 1}\n");
        // Past the size the plain backend maps instead of copying.
        big_.resize(600 << 10);
        // The pattern starts with byte 0, then 7919 >> 3 = 989, which is 221 as an unsigned byte.
        // A reader that stopped at a zero byte or treated the data as text would fail the
        // comparison.
        for (size_t i = 0; i < big_.size(); ++i) big_[i] = static_cast<char>((i * 7919) >> 3);
        write("fonts/big.bin", big_);
        write("empty.json", "");
    }
    void TearDown() override {
        Assets::Use(nullptr);
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a reader opens it. A failed open is silent here, so the folder must exist
        // already.
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    struct Backend {
        const char* name;
        // Builds a new reader on each call, because Assets::Use is handed the unique_ptr and a
        // test may install the same backend twice.
        std::function<std::unique_ptr<AssetReader>(const fs::path&)> make;
    };
    static std::vector<Backend> backends() {
        return {{"files", [](const fs::path& r) { return MakeFileAssetReader(r); }},
                {"SDL_RWops", [](const fs::path& r) { return MakeRwopsAssetReader(r.string() + "/"); }}};
    }
    fs::path root_;
    std::string big_;
};

TEST_F(AssetReaders, BothBackendsReadTheSameBytes) {
    for (const Backend& b : backends()) {
        Assets::Use(b.make(root_));
        EXPECT_STREQ(Assets::Reader().kind(), b.name);
        std::string text;
        std::string err;
        ASSERT_TRUE(Assets::ReadText("small.json", &text, &err)) << b.name << ": " << err;
        EXPECT_EQ(text, "{\"a\": 1}\n") << b.name;
        AssetBytes bytes;
        ASSERT_TRUE(Assets::Read("fonts/big.bin", &bytes, &err)) << b.name << ": " << err;
        ASSERT_EQ(bytes.size(), big_.size()) << b.name;
        EXPECT_EQ(bytes.text(), big_) << b.name;
        // The bytes outlive the reader that gave them (a font keeps its file).
        Assets::Use(nullptr);
        EXPECT_EQ(bytes.text().substr(1000, 64), big_.substr(1000, 64)) << b.name;
        Assets::Use(b.make(root_));
        // An empty file is a successful read, not a fault. text still holds the contents of
        // small.json at this point, so the read has to replace them.
        ASSERT_TRUE(Assets::ReadText("empty.json", &text, &err)) << b.name << ": " << err;
        EXPECT_TRUE(text.empty()) << b.name;
    }
}

TEST_F(AssetReaders, FaultsNameTheAssetAndSayWhy) {
    struct Case {
        const char* name;
        // The most bytes the read may accept. big.bin has 614400 bytes, so 64 << 10 = 65536
        // refuses it, while the test above reads the same file under the default limit.
        std::size_t limit;
        const char* why;  // in the error of both backends
    };
    const Case kCases[] = {
        {"missing.json", kMaxDataFileBytes, "cannot be read"},
        {"fonts/big.bin", 64 << 10, "is larger than 64 KiB"},
        {"adir.json", kMaxDataFileBytes, ""},  // a directory: each backend says it its own way
    };
    for (const Backend& b : backends()) {
        Assets::Use(b.make(root_));
        for (const Case& c : kCases) {
            std::string err;
            AssetBytes bytes;
            EXPECT_FALSE(Assets::Read(c.name, &bytes, &err, c.limit)) << b.name << " " << c.name;
            EXPECT_NE(err.find(c.name), std::string::npos) << b.name << ": " << err;
            EXPECT_NE(err.find(c.why), std::string::npos) << b.name << ": " << err;
        }
    }
}

TEST_F(AssetReaders, ANameStaysInsideTheGameData) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case kCases[] = {{"levels.json", true},   {"fonts/DejaVuSans.ttf", true}, {"", false},
                           {"/etc/passwd", false},  {"../small.json", false},       {"fonts/../small.json", false},
                           {"./small.json", false}, {"fonts//big.bin", false},      {"fonts/", false},
                           {"a\\b", false}};
    // This test has installed no reader yet, and SetUp writes no levels.json, so the verdict rests
    // on the form of the name and not on whether the file exists.
    for (const Case& c : kCases) EXPECT_EQ(Assets::ValidName(c.name), c.valid) << '"' << c.name << '"';
    // A file right beside the data dir is not reached by climbing out of it.
    Assets::Use(MakeFileAssetReader(root_ / "fonts"));
    std::string err;
    // small.json does exist one level above this reader's root. The error text therefore has to
    // show that the name itself was refused, not that a file was missing.
    EXPECT_FALSE(Assets::Read("../small.json", nullptr, &err));
    EXPECT_NE(err.find("not the name of a game asset"), std::string::npos) << err;
}

TEST_F(AssetReaders, AnOpenerServesAssetsFromMemory) {
    const std::map<std::string, std::string> files = {{"a.json", "[1, 2, 3]"}, {"fonts/b.bin", big_}};
    std::vector<std::string> opened;
    // The opener holds files and opened by reference, and the reader stays installed until
    // TearDown, when both are gone. Reads through it belong inside this test body.
    Assets::Use(MakeRwopsAssetReader(
        [&](const std::string& name) -> SDL_RWops* {
            // Logged before the lookup, so a failed open is recorded too and the last check can
            // expect c.json.
            opened.push_back(name);
            auto it = files.find(name);
            if (it == files.end()) {
                // This text comes back in parentheses at the end of the error checked below.
                SDL_SetError("no such asset in the package");
                return nullptr;
            }
            // SDL reads straight from this memory without copying it, so the string must stay
            // alive and unchanged while the stream is open; files is const and outlives the reads.
            return SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
        },
        "test package"));
    std::string text, err;
    ASSERT_TRUE(Assets::ReadText("a.json", &text, &err)) << err;
    EXPECT_EQ(text, "[1, 2, 3]");
    ASSERT_TRUE(Assets::ReadText("fonts/b.bin", &text, &err)) << err;
    EXPECT_EQ(text, big_);
    EXPECT_FALSE(Assets::ReadText("c.json", &text, &err));
    EXPECT_EQ(err, "c.json (test package): cannot be read (no such asset in the package)");
    // One entry per read, in order: the reader opens each asset exactly once, the missing one
    // included.
    EXPECT_EQ(opened, (std::vector<std::string>{"a.json", "fonts/b.bin", "c.json"}));
}

// The game's own faces are shipped in its data and read through the reader, either backend.
TEST_F(AssetReaders, TheShippedFontsLoadThroughEitherBackend) {
    for (const Backend& b : backends()) {
        Assets::Use(b.make(GameDataDir()));
        for (const char* asset : {Font::kRegularAsset, Font::kBoldAsset}) {
            auto f = Font::LoadAsset(asset);
            ASSERT_TRUE(f) << b.name << " " << asset;
            EXPECT_TRUE(f->hasGlyph('A') && f->hasGlyph(0x00e9)) << asset << ": Latin letters and accents";
            EXPECT_GT(f->advance('W', 20), f->advance('i', 20)) << asset;
        }
    }
    // Bytes that are no font are refused, however they were read.
    EXPECT_EQ(Font::FromBytes(AssetBytes(std::vector<std::uint8_t>(40, 7)), "junk"), nullptr);
    EXPECT_EQ(Font::FromBytes(AssetBytes(), "nothing"), nullptr);
}

}  // namespace
}  // namespace hm

/*
 * Hands out the bytes of game assets by name through one shared reader, which is made on first use
 * or put in place by Use. Read checks the name before the reader sees it, and ReadText goes
 * through Read to copy the result into a string. The bytes come back as an AssetBytes, whose
 * shared keeper holds the storage alive for as long as any copy exists.
 */
#include "platform/files/Assets.h"

#include <cstdlib>
#include <spdlog/spdlog.h>

#include "platform/base/GameData.h"

namespace hm {

AssetBytes::AssetBytes(std::vector<std::uint8_t> owned) {
    auto v = std::make_shared<std::vector<std::uint8_t>>(std::move(owned));
    // The pointer and size are taken before v is moved into keep_, since v is null after that.
    data_ = v->data();
    size_ = v->size();
    keep_ = std::move(v);
}

AssetBytes::AssetBytes(const std::uint8_t* data, std::size_t size, std::shared_ptr<const void> keeper)
    : keep_(std::move(keeper)), data_(data), size_(size) {}

namespace Assets {

namespace {

std::unique_ptr<AssetReader> makeDefault() {
#ifdef __ANDROID__
    return MakeRwopsAssetReader(std::string());
#else
    const char* kind = std::getenv("HM_ASSETS");
    const std::string k = kind ? kind : "";
    // The slash is added here because this reader joins root and name by plain concatenation.
    if (k == "rwops") return MakeRwopsAssetReader(GameDataDir().string() + "/");
    if (!k.empty() && k != "files")
        spdlog::warn("assets: HM_ASSETS={} is neither \"files\" nor \"rwops\"; reading plain files", k);
    return MakeFileAssetReader(GameDataDir());
#endif
}

std::unique_ptr<AssetReader>& current() {
    static std::unique_ptr<AssetReader> r;
    return r;
}

}  // namespace

// The reference is good only until Use replaces the reader, which destroys the old one.
AssetReader& Reader() {
    auto& r = current();
    if (!r) r = makeDefault();
    return *r;
}

void Use(std::unique_ptr<AssetReader> reader) { current() = std::move(reader); }

bool ValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    // For "a/b" the parts start at 0 and 2, then start becomes 4, past the size of 3, and the loop
    // ends. "a//b" fails on the empty part between its slashes.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

bool Read(std::string_view name, AssetBytes* out, std::string* error, std::size_t maxBytes) {
    if (!ValidName(name)) {
        if (error) *error = "\"" + std::string(name) + "\" is not the name of a game asset";
        return false;
    }
    // Read into a local first, so a failed read leaves *out as it was.
    AssetBytes bytes;
    if (!Reader().read(name, maxBytes, &bytes, error)) return false;
    if (out) *out = std::move(bytes);
    return true;
}

bool ReadText(std::string_view name, std::string* text, std::string* error, std::size_t maxBytes) {
    AssetBytes bytes;
    if (!Read(name, &bytes, error, maxBytes)) return false;
    if (text) text->assign(bytes.text());
    return true;
}

std::string Where(std::string_view name) { return Reader().where(name); }

}  // namespace Assets

}  // namespace hm

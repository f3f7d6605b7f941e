#pragma once
// Every file the game ships (its data files, its fonts, any picture or sound) is read through
// one asset reader, by a name relative to the game's data ("levels.json",
// "fonts/DejaVuSans.ttf"). Two backends: plain files under the data dir (the desktop build),
// and SDL_RWops (a phone's package assets, which are no files of their own).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/FileRead.h"

struct SDL_RWops;

namespace hm {

// The bytes of one asset, owned or mapped; copies share them.
class AssetBytes {
public:
    AssetBytes() = default;
    explicit AssetBytes(std::vector<std::uint8_t> owned);
    // `keeper` holds whatever `data` lives in (a mapping) for as long as any copy is alive.
    AssetBytes(const std::uint8_t* data, std::size_t size, std::shared_ptr<const void> keeper);

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view text() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    std::shared_ptr<const void> keep_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

class AssetReader {
public:
    virtual ~AssetReader() = default;
    // "files" or "SDL_RWops".
    virtual const char* kind() const = 0;
    // How messages name the asset: its path, or its name in the package.
    virtual std::string where(std::string_view name) const = 0;
    // False with `error` set to "<where>: <why>"; `name` has been checked by the caller.
    virtual bool read(std::string_view name, std::size_t maxBytes, AssetBytes* out, std::string* error) = 0;
};

// Plain files under `root`, each checked as any outside file is (a regular file, not past the
// size limit); large ones are mapped rather than copied.
std::unique_ptr<AssetReader> MakeFileAssetReader(std::filesystem::path root);
// SDL_RWops from SDL_RWFromFile(root + name): on Android, with an empty root, the package's
// assets; on the desktop, files under a data dir read the way a phone reads them.
std::unique_ptr<AssetReader> MakeRwopsAssetReader(std::string root);
// SDL_RWops from `open` (null when there is no such asset); `label` names the source in messages.
using RwopsOpener = std::function<SDL_RWops*(const std::string& name)>;
std::unique_ptr<AssetReader> MakeRwopsAssetReader(RwopsOpener open, std::string label);

namespace Assets {

// The reader in use. Until Use is called: SDL_RWops over the package on Android; elsewhere
// plain files under GameDataDir(), or SDL_RWops over the same dir with HM_ASSETS=rwops.
AssetReader& Reader();
// Replaces the reader (null puts the default back).
void Use(std::unique_ptr<AssetReader> reader);

// A name must stay inside the game's data: relative, "/"-separated, without "." or ".." parts.
bool ValidName(std::string_view name);

bool Read(std::string_view name, AssetBytes* out, std::string* error, std::size_t maxBytes = kMaxDataFileBytes);
bool ReadText(std::string_view name, std::string* text, std::string* error, std::size_t maxBytes = kMaxDataFileBytes);
std::string Where(std::string_view name);

}  // namespace Assets

}  // namespace hm

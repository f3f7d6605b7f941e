// The SDL_RWops backend of the asset reader: what a phone's package assets are read through.
#include <SDL.h>

#include "platform/files/Assets.h"

namespace hm {

namespace {

// Copies an asset whole into an owned buffer. The opener decides where the streams come from; the
// reader closes each stream it is given.
class RwopsAssetReader final : public AssetReader {
public:
    RwopsAssetReader(RwopsOpener open, std::string label) : open_(std::move(open)), label_(std::move(label)) {}
    const char* kind() const override { return "SDL_RWops"; }
    std::string where(std::string_view name) const override { return std::string(name) + " (" + label_ + ")"; }

    bool read(std::string_view name, std::size_t maxBytes, AssetBytes* out, std::string* error) override {
        // Returns false itself, so a failing path can set the message and leave in one statement.
        auto fail = [&](const std::string& why) {
            if (error) *error = where(name) + ": " + why;
            return false;
        };
        SDL_RWops* rw = open_(std::string(name));
        if (!rw) return fail(std::string("cannot be read (") + SDL_GetError() + ")");
        const Sint64 size = SDL_RWsize(rw);
        if (size < 0) {
            // The message is copied before the close, because a later SDL call may overwrite SDL's
            // error text.
            const std::string why = SDL_GetError();
            SDL_RWclose(rw);
            return fail("has no size (" + why + ")");
        }
        // Tested before the buffer is allocated, so the limit also bounds the memory taken; a size
        // equal to maxBytes passes.
        if (static_cast<std::uint64_t>(size) > maxBytes) {
            SDL_RWclose(rw);
            return fail("is larger than " + std::to_string(maxBytes >> 10) + " KiB");
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::size_t got = 0;
        // A stream may give less than asked: 100 bytes can come as 60, then 40. Zero means the end
        // or an error, and the size check below turns a short total into a failure.
        while (got < bytes.size()) {
            const std::size_t n = SDL_RWread(rw, bytes.data() + got, 1, bytes.size() - got);
            if (n == 0) break;
            got += n;
        }
        SDL_RWclose(rw);
        // A directory opens as a stream on some systems and reads nothing.
        if (got != bytes.size()) return fail("cannot be read whole (" + std::to_string(got) + " of " +
                                             std::to_string(bytes.size()) + " bytes)");
        *out = AssetBytes(std::move(bytes));
        return true;
    }

private:
    RwopsOpener open_;
    std::string label_;
};

}  // namespace

std::unique_ptr<AssetReader> MakeRwopsAssetReader(std::string root) {
    // The label must be built before root is moved into the lambda below.
    std::string label = root.empty() ? "package assets" : "SDL_RWops under " + root;
    return std::make_unique<RwopsAssetReader>(
        [root = std::move(root)](const std::string& name) { return SDL_RWFromFile((root + name).c_str(), "rb"); },
        std::move(label));
}

std::unique_ptr<AssetReader> MakeRwopsAssetReader(RwopsOpener open, std::string label) {
    return std::make_unique<RwopsAssetReader>(std::move(open), std::move(label));
}

}  // namespace hm

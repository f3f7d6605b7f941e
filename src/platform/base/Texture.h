#pragma once
// Textures on the CPU side: RGBA8 (or one-channel) pixels made in code or loaded from an image
// file with stb_image. The GL backend uploads a texture when its version changes. A texture
// made in code draws its pixels the first time they are read, written or uploaded, so one
// that is never shown (every texture of a headless run) costs only its size.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Color.h"

namespace hm {

enum class TextureFormat { RGBA8, R8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool mipmaps = true);
    Texture2D(const Texture2D& other);  // a copy is a new texture (own id)
    Texture2D& operator=(const Texture2D&) = delete;

    // stb_image: PNG, JPEG, BMP, TGA. Null and a log line when the file cannot be read.
    static std::shared_ptr<Texture2D> Load(const std::filesystem::path& file);
    static std::shared_ptr<Texture2D> LoadFromMemory(const void* bytes, size_t size, const std::string& name = "memory");
    static std::shared_ptr<Texture2D> Solid(const Color& c, int size = 4);
    static std::shared_ptr<Texture2D> Checker(int size, int cells, const Color& a, const Color& b);
    // Tileable value noise between two colours (`cells` noise cells across at the coarsest of
    // `octaves` layers): grass, soil, gravel.
    static std::shared_ptr<Texture2D> Noise(int size, int cells, int octaves, const Color& a, const Color& b,
                                            std::uint32_t seed = 1);
    // Pixel centres at u, v in [0, 1] (v up from the bottom row); `fn` is kept until the
    // pixels are first wanted.
    static std::shared_ptr<Texture2D> Generate(int width, int height, std::function<Color(float u, float v)> fn,
                                               const std::string& name = "generated");
    // A texture whose pixels `fill` writes when they are first wanted (it starts from opaque
    // white, as a new texture does). Main thread only, as every texture edit.
    static std::shared_ptr<Texture2D> Deferred(int width, int height, TextureFormat format, bool mipmaps,
                                               std::function<void(Texture2D&)> fill, const std::string& name);

    std::string name = "Texture";
    FilterMode filterMode = FilterMode::Trilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipmaps() const { return mipmaps_; }
    int channels() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }

    // Row 0 is the bottom row, as uv (0, 0) is the bottom-left corner.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    std::vector<std::uint8_t>& data() {
        make();
        edited_ = true;
        return pixels_;
    }
    const std::vector<std::uint8_t>& data() const {
        make();
        return pixels_;
    }
    // False while a deferred texture has not drawn its pixels yet.
    bool made() const { return !fill_; }
    // Once its pixels are on the GPU: a deferred texture nobody has edited frees them and draws
    // them again if they are ever wanted (the GPU keeps its own copy); others keep theirs.
    void ReleasePixels() const;
    // After SetPixel/data() edits: the backend uploads again.
    void Apply() { wholeVersion_ = ++version_; recentCount_ = 0; }
    // After edits inside one rectangle (pixels, row 0 at the bottom): the backend need send only
    // that part again.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    void ApplyRegion(Region r);
    // What changed after `version`: the union of the regions applied since, an empty region
    // when nothing did, none when the whole texture has to be sent again (a whole change, or
    // more region edits than are remembered).
    std::optional<Region> ChangedSince(std::uint64_t version) const;
    // Keeps the pixels, changes the size (contents undefined until written).
    void Resize(int width, int height);

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

private:
    void make() const {
        if (fill_) makeNow();
    }
    void makeNow() const;

    int width_, height_;
    TextureFormat format_;
    bool mipmaps_;
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::function<void(Texture2D&)> fill_;
    std::function<void(Texture2D&)> recipe_;  // what a deferred texture was drawn with
    mutable bool edited_ = false;             // written since it was last drawn from its recipe
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::uint64_t wholeVersion_ = 1;
    // The latest region edits: recent_[i] made version version_ - recentCount_ + 1 + i.
    static constexpr int kRecent = 16;
    std::array<Region, kRecent> recent_{};
    int recentCount_ = 0;
};

using Texture = Texture2D;
using TexturePtr = std::shared_ptr<Texture2D>;

// Writes RGBA8 rows (top row first) as a PNG, whole or not at all; false on failure, with the
// reason in `why` (or, without it, in a log line).
bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgbaTopDown,
              std::string* why = nullptr);

}  // namespace hm

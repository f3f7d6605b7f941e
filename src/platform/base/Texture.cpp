/*
 * Holds texture pixels that come from a decoded image, a copy or a fill function, and encodes RGBA
 * rows as PNG. A deferred texture stores its function twice: recipe_ stays, while fill_ is set
 * only as long as the pixels are not drawn. Pixel access goes through make(), which runs fill_
 * first, and ReleasePixels puts recipe_ back into fill_, so drawing and freeing can repeat until
 * an edit. Writing pixels leaves the version alone: Apply or ApplyRegion has to follow, and
 * ChangedSince then tells how much to send again.
 */
#include "platform/base/Texture.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <spdlog/spdlog.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/base/FileWrite.h"

namespace hm {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
// Rounds to nearest instead of cutting off: 0.5 gives 127.5, stored as 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// Sizes below 1 become 1, so there is at least one pixel and the clamps in GetPixel have a valid
// range.
Texture2D::Texture2D(int w, int h, TextureFormat f, bool mips)
    : width_(std::max(w, 1)), height_(std::max(h, 1)), format_(f), mipmaps_(mips), id_(nextTextureId++) {
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(channels()), 255);
}

// o.data() is the const overload: it draws the source's pending pixels without marking the source
// as edited. The recipe is not copied, so ReleasePixels leaves a copy's pixels in place.
Texture2D::Texture2D(const Texture2D& o)
    : name(o.name),
      filterMode(o.filterMode),
      wrapMode(o.wrapMode),
      width_(o.width_),
      height_(o.height_),
      format_(o.format_),
      mipmaps_(o.mipmaps_),
      pixels_(o.data()),
      id_(nextTextureId++) {}

void Texture2D::makeNow() const {
    auto fill = std::move(fill_);
    // Cleared before the call, because the function writes through SetPixel or data(), whose
    // make() would otherwise start the drawing again.
    fill_ = nullptr;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(channels()), 255);
    fill(const_cast<Texture2D&>(*this));
    // Those same writes set edited_; drawing from the recipe is not an edit and must not stop
    // ReleasePixels later.
    edited_ = false;
}

void Texture2D::ReleasePixels() const {
    if (!recipe_ || fill_ || edited_) return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    fill_ = recipe_;
}

std::shared_ptr<Texture2D> Texture2D::Deferred(int w, int h, TextureFormat f, bool mips,
                                               std::function<void(Texture2D&)> fill, const std::string& name) {
    // Built at 0 by 0, which the constructor turns into one pixel, so the full buffer is not
    // allocated here; the real size is set afterwards.
    auto t = std::make_shared<Texture2D>(0, 0, f, mips);
    t->width_ = std::max(w, 1);
    t->height_ = std::max(h, 1);
    t->pixels_.clear();
    t->recipe_ = fill;
    t->fill_ = std::move(fill);
    t->name = name;
    return t;
}

// Drops the recipe, so no later draw can overwrite what is written at the new size, and
// ReleasePixels keeps the pixels from now on. Every byte starts at 0.
void Texture2D::Resize(int w, int h) {
    fill_ = nullptr;
    recipe_ = nullptr;
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(channels()), 0);
    Apply();
}

// Clips the rectangle to the texture: x -2 with width 5 becomes x 0 with width 3. A region that
// ends up empty still takes a slot and a version, since ChangedSince counts one slot per version.
// When the history is full, the oldest entry is shifted out.
void Texture2D::ApplyRegion(Region r) {
    const int x0 = std::clamp(r.x, 0, width_), y0 = std::clamp(r.y, 0, height_);
    const int x1 = std::clamp(r.x + r.width, 0, width_), y1 = std::clamp(r.y + r.height, 0, height_);
    if (recentCount_ == kRecent) {
        std::copy(recent_.begin() + 1, recent_.end(), recent_.begin());
        --recentCount_;
    }
    recent_[static_cast<size_t>(recentCount_++)] = Region{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    ++version_;
}

std::optional<Texture2D::Region> Texture2D::ChangedSince(std::uint64_t version) const {
    if (version >= version_) return Region{};
    if (version < wholeVersion_ || version_ - version > static_cast<std::uint64_t>(recentCount_)) return std::nullopt;
    int x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    // The last version_ - version entries are the ones the caller lacks: at version_ 13 with 5
    // remembered, a caller at 10 needs entries 2 to 4. The box starts inside out, so if all of
    // them are empty it stays that way and an empty region is returned.
    for (int i = recentCount_ - static_cast<int>(version_ - version); i < recentCount_; ++i) {
        const Region& r = recent_[static_cast<size_t>(i)];
        if (r.empty()) continue;
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    if (x1 <= x0 || y1 <= y0) return Region{};
    return Region{x0, y0, x1 - x0, y1 - y0};
}

// Coordinates outside read the nearest edge pixel. A one-channel texture returns its value in all
// four components.
Color Texture2D::GetPixel(int x, int y) const {
    make();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                     static_cast<size_t>(channels());
    if (format_ == TextureFormat::R8) {
        const float v = pixels_[i] / 255.0f;
        return {v, v, v, v};
    }
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

// Writes outside the texture are dropped, not clamped as in GetPixel. A one-channel texture stores
// the alpha and ignores the colour.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    make();
    edited_ = true;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                     static_cast<size_t>(channels());
    if (format_ == TextureFormat::R8) {
        pixels_[i] = toByte(c.a);
        return;
    }
    pixels_[i] = toByte(c.r);
    pixels_[i + 1] = toByte(c.g);
    pixels_[i + 2] = toByte(c.b);
    pixels_[i + 3] = toByte(c.a);
}

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(const void* bytes, size_t size, const std::string& name) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // row 0 at the bottom
    // Asking for 4 channels makes stb expand any image to RGBA, which matches the default format
    // of the texture built below; n only receives the file's own count.
    stbi_uc* px = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        spdlog::error("texture '{}': cannot decode the image ({})", name, stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h);
    std::copy(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, t->pixels_.begin());
    stbi_image_free(px);
    t->name = name;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        spdlog::error("texture: cannot open {}", file.string());
        return nullptr;
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMemory(bytes.data(), bytes.size(), file.filename().string());
}

std::shared_ptr<Texture2D> Texture2D::Solid(const Color& c, int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, c);
    t->name = "solid";
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Checker(int size, int cells, const Color& a, const Color& b) {
    cells = std::max(cells, 1);
    // With 2 cells over 8 pixels, pixel 3 has u 0.4375 and falls in cell 0, pixel 4 has u 0.5625
    // and falls in cell 1.
    return Generate(size, size, [=](float u, float v) {
        const int cx = static_cast<int>(u * static_cast<float>(cells));
        const int cy = static_cast<int>(v * static_cast<float>(cells));
        return ((cx + cy) % 2 == 0) ? a : b;
    }, "checker");
}

// Four pixels across sample u at 0.125, 0.375, 0.625 and 0.875, so 0 and 1 are never reached. fn
// runs again after a release, so it must give the same colours each time and own whatever it uses.
std::shared_ptr<Texture2D> Texture2D::Generate(int w, int h, std::function<Color(float, float)> fn,
                                               const std::string& name) {
    return Deferred(w, h, TextureFormat::RGBA8, true, [fn = std::move(fn)](Texture2D& t) {
        for (int y = 0; y < t.height_; ++y)
            for (int x = 0; x < t.width_; ++x)
                t.SetPixel(x, y, fn((static_cast<float>(x) + 0.5f) / static_cast<float>(t.width_),
                                    (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height_)));
    }, name);
}

std::shared_ptr<Texture2D> Texture2D::Noise(int size, int cells, int octaves, const Color& a, const Color& b,
                                            std::uint32_t seed) {
    cells = std::max(cells, 1);
    octaves = std::clamp(octaves, 1, 8);
    // Lattice values hashed from the cell coordinates, wrapped so the texture tiles.
    auto hash = [seed](int x, int y, int period) {
        // The second modulo brings negative coordinates into range. Column period wraps to column
        // 0, so the right edge blends into the same values the left edge starts from.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    auto noise = [hash](float u, float v, int period) {
        const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // Smoothstep weights have zero slope at the lattice points, which hides creases between
        // cells: 0.25 becomes 0.15625.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float n00 = hash(x0, y0, period), n10 = hash(x0 + 1, y0, period);
        const float n01 = hash(x0, y0 + 1, period), n11 = hash(x0 + 1, y0 + 1, period);
        return (n00 + (n10 - n00) * fx) + ((n01 + (n11 - n01) * fx) - (n00 + (n10 - n00) * fx)) * fy;
    };
    auto t = Generate(size, size, [=](float u, float v) {
        float sum = 0, amp = 1, total = 0;
        int period = cells;
        for (int o = 0; o < octaves; ++o) {
            sum += noise(u, v, period) * amp;
            total += amp;
            amp *= 0.5f;
            period *= 2;
        }
        // Each octave has half the weight and twice the cells of the one before; doubling keeps
        // the period whole, so every layer tiles. Three octaves weigh 1 + 0.5 + 0.25, and dividing
        // by that 1.75 keeps the blend within 0 to 1.
        return Color::Lerp(a, b, sum / total);
    }, "noise");
    return t;
}

bool WritePng(const std::filesystem::path& file, int w, int h, const std::uint8_t* rgba, std::string* whyOut) {
    // Encoded in memory, then written whole: stb's own file writer does not check its writes.
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    std::string why = "cannot be encoded";
    // The file is written only if encoding succeeded, so the initial text of why stands for an
    // encoding failure. The stride w * 4 means rows without padding.
    if (stbi_write_png_to_func(append, &png, w, h, 4, rgba, w * 4) && WriteFileWhole(file, png, &why)) return true;
    if (whyOut)
        *whyOut = why;
    else
        spdlog::error("cannot write the PNG {}: {}", file.string(), why);
    return false;
}

}  // namespace hm

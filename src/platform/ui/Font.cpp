/*
 * Turns TrueType bytes into faces with scaled metrics, and packs their rasterized glyphs into one
 * texture. A Font keeps its measurements in font units, caches them by codepoint or pair, and
 * multiplies by scaleFor on the way out, so one cached number serves all sizes. FontAtlas::Get
 * looks a glyph up, and on a miss rasterizes it into a free spot on a shelf. When the texture is
 * full it drops all glyphs and starts again, so a caller has to compare resets() before and after.
 */
#include "platform/ui/Font.h"

#include <cmath>
#include <spdlog/spdlog.h>
#include <stb_truetype.h>

namespace hm {

Font::~Font() = default;

std::unique_ptr<Font> Font::FromBytes(AssetBytes bytes, std::string name) {
    std::unique_ptr<Font> f(new Font());
    // The bytes move in before parsing because stbtt_fontinfo keeps a pointer into them, not a
    // copy: bytes_ has to stay unchanged for as long as info_ is used.
    f->bytes_ = std::move(bytes);
    f->info_ = std::make_unique<stbtt_fontinfo>();
    const unsigned char* data = f->bytes_.data();
    // The table directory alone is 12 bytes: stb_truetype reads that far without a check.
    const int offset = f->bytes_.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(f->info_.get(), data, offset)) {
        spdlog::error("font: {} is not a TrueType font", name);
        return nullptr;
    }
    stbtt_GetFontVMetrics(f->info_.get(), &f->ascent_, &f->descent_, &f->lineGap_);
    f->name_ = std::move(name);
    return f;
}

std::unique_ptr<Font> Font::LoadAsset(std::string_view asset) {
    AssetBytes bytes;
    std::string error;
    if (!Assets::Read(asset, &bytes, &error)) {
        spdlog::error("font: {}", error);
        return nullptr;
    }
    const std::string where = Assets::Where(asset);
    auto f = FromBytes(std::move(bytes), where);
    // FromBytes logs with the full location; a loaded face is then named by its stem, so
    // "fonts/DejaVuSans-Bold.ttf" becomes "DejaVuSans-Bold".
    if (f) f->name_ = std::filesystem::path(asset).stem().string();
    return f;
}

// The tried flags make a failed load happen once instead of at each call. A missing bold face
// falls back to the regular one. The statics own the fonts, so callers must not delete the result.
Font* Font::Default(bool bold) {
    static std::unique_ptr<Font> regular, boldFont;
    static bool triedRegular = false, triedBold = false;
    if (bold) {
        if (!triedBold) {
            triedBold = true;
            boldFont = LoadAsset(kBoldAsset);
        }
        if (boldFont) return boldFont.get();
    }
    if (!triedRegular) {
        triedRegular = true;
        regular = LoadAsset(kRegularAsset);
    }
    return regular.get();
}

// Pixels per font unit: with 2048 units to the em, size 16 gives 16 / 2048, so an advance of 1024
// units becomes 8 pixels.
float Font::scaleFor(float size) const { return stbtt_ScaleForMappingEmToPixels(info_.get(), size); }
float Font::ascent(float size) const { return static_cast<float>(ascent_) * scaleFor(size); }
float Font::descent(float size) const { return static_cast<float>(descent_) * scaleFor(size); }
// descent_ is negative, so subtracting it adds the depth below the baseline.
float Font::lineHeight(float size) const { return static_cast<float>(ascent_ - descent_ + lineGap_) * scaleFor(size); }

float Font::advance(int cp, float size) const {
    auto it = advanceCache_.find(cp);
    int adv;
    if (it != advanceCache_.end()) {
        adv = it->second;
    } else {
        int lsb = 0;
        stbtt_GetCodepointHMetrics(info_.get(), cp, &adv, &lsb);
        advanceCache_.emplace(cp, adv);
    }
    return static_cast<float>(adv) * scaleFor(size);
}

float Font::kerning(int a, int b, float size) const {
    // The pair is ordered: a fills the high half, b the low. Going through uint32 keeps a negative
    // b from sign-extending over a's half.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    auto it = kernCache_.find(key);
    if (it == kernCache_.end()) it = kernCache_.emplace(key, stbtt_GetCodepointKernAdvance(info_.get(), a, b)).first;
    return static_cast<float>(it->second) * scaleFor(size);
}

bool Font::hasGlyph(int cp) const { return stbtt_FindGlyphIndex(info_.get(), cp) != 0; }

// ---- atlas ----------------------------------------------------------------------------------

FontAtlas& FontAtlas::Shared() {
    static FontAtlas atlas;
    return atlas;
}

FontAtlas::FontAtlas(int size) { reset(size); }

int FontAtlas::RasterSize(float pixels) {
    // Rounds to the nearest step, halves upward: 50 has step 4, and (50 + 2) / 4 * 4 gives 52.
    const int p = std::max(1, static_cast<int>(std::lround(pixels)));
    if (p <= 24) return p;
    const int step = p <= 48 ? 2 : p <= 96 ? 4 : 8;
    return std::min(512, (p + step / 2) / step * step);
}

void FontAtlas::reset(int size) {
    texture_ = std::make_shared<Texture2D>(size, size, TextureFormat::R8, false);
    std::fill(texture_->data().begin(), texture_->data().end(), 0);
    texture_->name = "font atlas";
    texture_->filterMode = FilterMode::Bilinear;
    texture_->wrapMode = WrapMode::Clamp;
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
}

// Fills shelves from left to right; a glyph too wide for the rest of a shelf opens a new one
// beyond the tallest glyph so far. The extra pixel keeps bilinear sampling off the neighbours.
bool FontAtlas::place(int w, int h, int& x, int& y) {
    const int size = texture_->width();
    if (shelfX_ + w + 1 > size) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > size) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const FontAtlas::Glyph& FontAtlas::Get(const Font& font, int cp, int px) {
    // The limit also keeps the size within the ten low bits the key leaves for it.
    px = std::clamp(px, 1, 512);
    const std::uint64_t key = (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&font)) << 24) ^
                              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cp)) << 10) ^
                              static_cast<std::uint64_t>(px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const float scale = font.scaleFor(static_cast<float>(px));
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&font.info(), cp, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        int ax, ay;
        if (!place(w, h, ax, ay)) {
            // Full: grow, then start over (the drawer draws its texts again).
            const int next = texture_->width() < 4096 ? texture_->width() * 2 : texture_->width();
            spdlog::debug("font atlas full at {} glyphs; now {}x{}", glyphs_.size(), next, next);
            reset(next);
            ++resets_;
            // No room even in a cleared texture: the glyph is stored as empty, so asking again
            // does not cause another reset.
            if (!place(w, h, ax, ay)) return glyphs_[key] = g;
        }
        std::vector<unsigned char> bmp(static_cast<size_t>(w * h));
        stbtt_MakeCodepointBitmap(&font.info(), bmp.data(), w, h, w, scale, scale, cp);
        // Read after placing, since a reset may have changed the width.
        const int size = texture_->width();
        auto& data = texture_->data();
        // Bitmap rows run top-down; the texture's bottom-up.
        for (int r = 0; r < h; ++r)
            std::copy_n(bmp.begin() + r * w, w, data.begin() + (ay + (h - 1 - r)) * size + ax);
        texture_->ApplyRegion({ax, ay, w, h});
        const float inv = 1.0f / static_cast<float>(size);
        g.uvMin = Vec2(static_cast<float>(ax), static_cast<float>(ay)) * inv;
        g.uvMax = Vec2(static_cast<float>(ax + w), static_cast<float>(ay + h)) * inv;
        // The box has y pointing down: y1 = 3 means three pixels below the baseline, hence -3
        // here.
        g.offset = Vec2(static_cast<float>(x0), static_cast<float>(-y1));
        g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        g.empty = false;
    }
    return glyphs_[key] = g;
}

}  // namespace hm

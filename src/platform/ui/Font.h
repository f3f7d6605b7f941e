#pragma once
// TrueType fonts through stb_truetype (DejaVu Sans and its bold cut, shipped in the game's data)
// and the glyph atlas the interface draws text from. Layout needs only metrics, so headless runs never
// rasterize; glyphs are rasterized at their on-screen pixel size the first time they are drawn.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Texture.h"
#include "platform/files/Assets.h"
#include "platform/ui/Rect.h"

struct stbtt_fontinfo;

namespace hm {

class Font {
public:
    ~Font();
    // The game's faces, shipped with its data.
    static constexpr const char* kRegularAsset = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldAsset = "fonts/DejaVuSans-Bold.ttf";
    // A face from the bytes of a TrueType file; null and a log line (naming `name`) when they
    // are not one.
    static std::unique_ptr<Font> FromBytes(AssetBytes bytes, std::string name);
    // A face shipped with the game, read through the asset reader; null and a log line when it
    // is missing or not a font.
    static std::unique_ptr<Font> LoadAsset(std::string_view asset);
    // DejaVu Sans (regular, bold) from the game's data; null when it cannot be read.
    static Font* Default(bool bold = false);

    const std::string& name() const { return name_; }
    // Metrics at an em size of `size` units.
    float ascent(float size) const;
    float descent(float size) const;  // negative
    float lineHeight(float size) const;
    float advance(int codepoint, float size) const;
    float kerning(int a, int b, float size) const;
    bool hasGlyph(int codepoint) const;
    const stbtt_fontinfo& info() const { return *info_; }
    float scaleFor(float size) const;

private:
    Font() = default;
    std::string name_;
    AssetBytes bytes_;  // the whole file (mapped where the reader maps it)
    std::unique_ptr<stbtt_fontinfo> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::unordered_map<int, int> advanceCache_;  // font units
    // Kerning by codepoint pair (font units): each lookup is a search of the font's tables, and
    // a label that changes every frame asks for the same few pairs again.
    mutable std::unordered_map<std::uint64_t, int> kernCache_;
};

// Rasterized glyphs packed into one one-channel texture.
class FontAtlas {
public:
    struct Glyph {
        Vec2 uvMin{0.0f}, uvMax{0.0f};
        Vec2 offset{0.0f};  // bottom-left of the bitmap from the pen on the baseline, pixels (y up)
        Vec2 size{0.0f};    // pixels
        bool empty = true;
    };

    static FontAtlas& Shared();
    explicit FontAtlas(int size = 512);

    // The pixel size glyphs for text `pixels` high on screen are kept at: whole pixels up to
    // 24, above that every 2, 4 or 8 pixels (within 4 % of the size wanted), so text that grows
    // or shrinks in an animation rasterizes a handful of sizes instead of one every frame.
    static int RasterSize(float pixels);
    // The glyph at `pixelSize` pixels per em.
    const Glyph& Get(const Font& font, int codepoint, int pixelSize);
    const TexturePtr& texture() const { return texture_; }
    // How many times the atlas filled up and started over: glyphs handed out before a start-over
    // point at nothing, so a drawer that sees this change draws its text again.
    int resets() const { return resets_; }
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    bool place(int w, int h, int& x, int& y);
    void reset(int size);

    TexturePtr texture_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    int resets_ = 0;
};

}  // namespace hm

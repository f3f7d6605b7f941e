/*
 * Makes the textures and materials that colour a vehicle's painted panels. Scheme builds a
 * material around the texture from Albedo, which comes from camouflage for scheme 4 and from coat
 * for the rest. Both clamp the scheme number and keep results in a map under the same key, so
 * repeated calls share one object. Preview stands apart: it makes a new material each time but
 * borrows the cached factory texture.
 */
#include "assets/PaintSchemes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace hm::content::paint {

namespace {

// Unsigned arithmetic wraps by definition, so negative or large inputs are fine. The low 16 bits
// give a value from 0 to 1, the same for the same input.
float hash(int x, int y, int seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// Smooth value noise on a tiling grid of `cells`.
float noise(float u, float v, int cells, int seed) {
    const float x = u * cells, y = v * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // Wrapping the grid makes opposite edges meet: with 4 cells, column 4 reads column 0 and -1
    // reads 3. cells must be above zero.
    auto at = [&](int i, int j) { return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    // This easing has zero slope at both ends, which hides the grid lines.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

TexturePtr camouflage() {
    const Color olive = Color::Hex(0x56602f), khaki = Color::Hex(0x9b8c5a), brown = Color::Hex(0x5a4128),
                dark = Color::Hex(0x262a1c);
    auto t = Texture2D::Generate(128, 128, [=](float u, float v) {
        // The weights add up to 1, so a stays within 0 to 1; the finer layer roughens the patch
        // edges.
        const float a = noise(u, v, 4, 11) * 0.7f + noise(u, v, 9, 12) * 0.3f;
        const float b = noise(u, v, 5, 21) * 0.7f + noise(u, v, 11, 22) * 0.3f;
        // The order decides overlaps: a = 0.3 with b = 0.7 is brown, but with b = 0.5 it is khaki.
        if (a > 0.62f) return dark;
        if (b > 0.6f) return brown;
        if (a < 0.38f) return khaki;
        return olive;
    }, "Camouflage");
    t->filterMode = FilterMode::Bilinear;
    return t;
}

// A plain coat with a faint grain, so the panels do not look flat.
TexturePtr coat(const Color& c, const std::string& name) {
    return Texture2D::Generate(32, 32, [c](float u, float v) {
        // Shifts all three channels equally, by at most 0.04 either way.
        const float g = noise(u, v, 8, 5) * 0.08f - 0.04f;
        return Color(std::clamp(c.r + g, 0.0f, 1.0f), std::clamp(c.g + g, 0.0f, 1.0f), std::clamp(c.b + g, 0.0f, 1.0f), 1.0f);
    }, name);
}

Color coatColour(VehicleKind kind, int scheme) {
    switch (scheme) {
        case 1: return Color::Hex(0x2760b8);
        case 2: return Color::Hex(0x22252a);
        case 3: return Color::Hex(0xef7a17);
        default: return FactoryColour(kind);
    }
}

// Unique while schemes stay below 16.
int key(VehicleKind kind, int scheme) { return static_cast<int>(kind) * 16 + scheme; }

}  // namespace

const char* SchemeName(int scheme) {
    // A raised kSchemes needs a name here too, or the new entry is null and Scheme cannot build a
    // string from it.
    static const char* names[kSchemes] = {"Factory", "Blue", "Black", "Orange", "Camouflage"};
    return scheme >= 0 && scheme < kSchemes ? names[scheme] : "";
}

TexturePtr Albedo(VehicleKind kind, int scheme) {
    static std::map<int, TexturePtr> cache;
    scheme = std::clamp(scheme, 0, kSchemes - 1);
    TexturePtr& t = cache[key(kind, scheme)];
    if (!t) t = scheme == 4 ? camouflage() : coat(coatColour(kind, scheme), SchemeName(scheme));
    return t;
}

MaterialPtr Scheme(VehicleKind kind, int scheme) {
    static std::map<int, MaterialPtr> cache;
    scheme = std::clamp(scheme, 0, kSchemes - 1);
    MaterialPtr& m = cache[key(kind, scheme)];
    if (!m) {
        m = Material::Create(std::string("Paint ") + SchemeName(scheme), Color::white());
        m->setMainTexture(Albedo(kind, scheme));
        m->SetFloat("_Glossiness", scheme == 4 ? 0.15f : 0.55f);
    }
    return m;
}

std::vector<MaterialPtr> Schemes(VehicleKind kind) {
    std::vector<MaterialPtr> out;
    // The index in the list is the scheme number, as in Albedos and Prices.
    for (int j = 0; j < kSchemes; ++j) out.push_back(Scheme(kind, j));
    return out;
}

std::vector<TexturePtr> Albedos(VehicleKind kind) {
    std::vector<TexturePtr> out;
    for (int j = 0; j < kSchemes; ++j) out.push_back(Albedo(kind, j));
    return out;
}

std::vector<int> Prices() { return {kPrices.begin(), kPrices.end()}; }

MaterialPtr Preview(VehicleKind kind) {
    // A soft glow of its own texture marks the look as "not yours yet".
    auto m = Material::Create("Paint Preview", Color(0.92f, 0.92f, 0.92f, 1.0f));
    m->SetColor("_EmissionColor", Color(0.22f, 0.22f, 0.22f, 1.0f));
    m->SetFloat("_Glossiness", 0.3f);
    m->setMainTexture(Albedo(kind, 0));
    // Swap this map together with the main texture, or the glow keeps showing the old scheme.
    m->SetTexture("_EmissionMap", Albedo(kind, 0));
    return m;
}

}  // namespace hm::content::paint

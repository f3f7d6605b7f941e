/*
 * Stores a material's named properties in one map per type and gives each material an identity for
 * caching. The setters create or replace an entry and raise version_, even if the value is
 * unchanged; the getters fall back to a default for a missing name. Public fields such as
 * renderMode are written directly and leave version_ alone.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace hm {

namespace {
// Atomic, so materials made on different threads still get distinct ids. Counting starts at 1, so
// 0 is not given out first.
std::atomic<std::uint64_t> nextMaterialId{1};
}

// Fills the maps directly, so version_ stays 1; Create goes through setColor and returns version
// 2.
Material::Material(std::string n, ShaderKind s) : name(std::move(n)), shader(s), id_(nextMaterialId++) {
    colors_["_Color"] = Color::white();
    colors_["_EmissionColor"] = Color::black();
    floats_["_Glossiness"] = 0.2f;
    floats_["_Cutoff"] = 0.5f;
}

// Textures are shared with the original, not duplicated. version_ is not copied and restarts at 1,
// so a cache must compare id and version together.
Material::Material(const Material& o)
    : name(o.name),
      shader(o.shader),
      renderMode(o.renderMode),
      doubleSided(o.doubleSided),
      enableInstancing(o.enableInstancing),
      mainTextureScale(o.mainTextureScale),
      mainTextureOffset(o.mainTextureOffset),
      colors_(o.colors_),
      floats_(o.floats_),
      textures_(o.textures_),
      id_(nextMaterialId++) {}

std::shared_ptr<Material> Material::Create(std::string name, const Color& color, ShaderKind shader) {
    auto m = std::make_shared<Material>(std::move(name), shader);
    m->setColor(color);
    return m;
}

void Material::SetColor(std::string_view p, const Color& c) {
    colors_[std::string(p)] = c;
    ++version_;
}

Color Material::GetColor(std::string_view p) const {
    auto it = colors_.find(p);
    return it != colors_.end() ? it->second : Color::black();
}

void Material::SetFloat(std::string_view p, float v) {
    floats_[std::string(p)] = v;
    ++version_;
}

float Material::GetFloat(std::string_view p) const {
    auto it = floats_.find(p);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetTexture(std::string_view p, TexturePtr t) {
    textures_[std::string(p)] = std::move(t);
    ++version_;
}

TexturePtr Material::GetTexture(std::string_view p) const {
    auto it = textures_.find(p);
    return it != textures_.end() ? it->second : nullptr;
}

// A texture set to null keeps its entry, so this returns true while GetTexture gives null.
bool Material::HasProperty(std::string_view p) const {
    return colors_.count(p) || floats_.count(p) || textures_.count(p);
}

}  // namespace hm

#pragma once
// A material: shader kind, blend mode and named properties (colours, floats, textures). The
// names follow the usual conventions: "_Color", "_MainTex", "_EmissionColor", "_EmissionMap",
// "_Glossiness", "_Cutoff", "_FogScale" (the share of the fog it takes, 1 when unset).
// Renderers share a material unless one asks for its own instance.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Color.h"
#include "platform/base/Texture.h"

namespace hm {

enum class ShaderKind { Standard, Unlit };
enum class RenderMode { Opaque, Cutout, Transparent, Additive };

class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Standard);
    // A copy (an instance) gets its own id: batches never mix it with the original.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string name, const Color& color, ShaderKind shader = ShaderKind::Standard);

    std::string name;
    ShaderKind shader;
    RenderMode renderMode = RenderMode::Opaque;
    bool doubleSided = false;
    // Renderers of one mesh with this material draw in one instanced call.
    bool enableInstancing = true;
    Vec2 mainTextureScale{1.0f};
    Vec2 mainTextureOffset{0.0f};

    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;  // black for an unknown name ("_Color": white)
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;  // 0 for an unknown name
    void SetTexture(std::string_view property, TexturePtr t);
    TexturePtr GetTexture(std::string_view property) const;  // null when unset
    bool HasProperty(std::string_view property) const;

    std::uint64_t id() const { return id_; }
    // Bumped on every property change (the backend may cache per version).
    std::uint64_t version() const { return version_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace hm

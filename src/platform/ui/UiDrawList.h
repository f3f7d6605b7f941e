#pragma once
// The triangles of the whole interface for one frame, in screen pixels, in drawing order, cut
// into batches by texture (text quads by the shared font atlas's, a coverage mask the GL draws as
// white with the coverage for alpha).
// Built by the same code headless or not; the GL backend only uploads and draws it.
#include <cstdint>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Texture.h"

namespace hm {

class Scene;

struct UiVertex {
    Vec2 position;  // screen pixels, bottom-left origin
    Vec2 uv;
    std::uint32_t color;  // RGBA8
    float mode;           // 0 sprite texture, 1 font atlas coverage
};

struct UiBatch {
    const Texture2D* texture = nullptr;  // null: white
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    const Texture2D* fontTexture = nullptr;

    void Clear();
    // A quad given by its four screen corners (bottom-left, top-left, top-right, bottom-right).
    void Quad(const Vec2 corners[4], const Vec2 uv[4], const Color& c, const Texture2D* texture, bool font = false);
    // A quad given in local units, placed on screen by `m`.
    void LocalQuad(const Mat4& m, const Vec2& mn, const Vec2& mx, const Vec2& uvMin, const Vec2& uvMax, const Color& c,
                   const Texture2D* texture, bool font = false);
    // A triangle fan around `center` (local units), for radial fills.
    void LocalFan(const Mat4& m, const Vec2& center, const Vec2& centerUv, const std::vector<Vec2>& rim,
                  const std::vector<Vec2>& rimUv, const Color& c, const Texture2D* texture);
    size_t quadCount() const { return indices.size() / 6; }

private:
    void batchFor(const Texture2D* texture, bool font);
};

// Lays the interface out and fills `out` with every visible widget of the scene's canvases.
void BuildUiDrawList(Scene& scene, UiDrawList& out);

}  // namespace hm

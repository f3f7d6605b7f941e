#include "platform/ui/UiDrawList.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTree.h"

namespace hm {

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    fontTexture = FontAtlas::Shared().texture().get();
}

void UiDrawList::batchFor(const Texture2D* texture, bool font) {
    // Glyphs are a texture like any other (the atlas), so every pixel of the interface is one
    // texture read: a read of both in every pixel cost a software GL a third of its UI time.
    if (font) texture = fontTexture;
    if (!batches.empty()) {
        UiBatch& last = batches.back();
        if (last.texture == texture) return;
        if (last.indexCount == 0) {
            last.texture = texture;
            return;
        }
    }
    UiBatch b;
    b.texture = texture;
    b.indexStart = static_cast<std::uint32_t>(indices.size());
    batches.push_back(b);
}

void UiDrawList::Quad(const Vec2 c[4], const Vec2 uv[4], const Color& col, const Texture2D* texture, bool font) {
    batchFor(texture, font);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::uint32_t packed = col.packed();
    for (int i = 0; i < 4; ++i) vertices.push_back({c[i], uv[i], packed, font ? 1.0f : 0.0f});
    // Two triangles share the diagonal from corner 0 to corner 2, so corners must go round the
    // quad in order.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

void UiDrawList::LocalQuad(const Mat4& m, const Vec2& mn, const Vec2& mx, const Vec2& t0, const Vec2& t1, const Color& col,
                           const Texture2D* texture, bool font) {
    const Vec2 c[4] = {Vec2(m * Vec4(mn.x, mn.y, 0, 1)), Vec2(m * Vec4(mn.x, mx.y, 0, 1)), Vec2(m * Vec4(mx.x, mx.y, 0, 1)),
                       Vec2(m * Vec4(mx.x, mn.y, 0, 1))};
    const Vec2 uv[4] = {t0, {t0.x, t1.y}, t1, {t1.x, t0.y}};
    Quad(c, uv, col, texture, font);
}

void UiDrawList::LocalFan(const Mat4& m, const Vec2& center, const Vec2& centerUv, const std::vector<Vec2>& rim,
                          const std::vector<Vec2>& rimUv, const Color& col, const Texture2D* texture) {
    // Returning before batchFor() avoids opening a batch with nothing in it.
    if (rim.size() < 2) return;
    batchFor(texture, false);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::uint32_t packed = col.packed();
    vertices.push_back({Vec2(m * Vec4(center, 0, 1)), centerUv, packed, 0.0f});
    for (size_t i = 0; i < rim.size(); ++i) vertices.push_back({Vec2(m * Vec4(rim[i], 0, 1)), rimUv[i], packed, 0.0f});
    // The fan is not closed: five rim points give four triangles, so a full circle must repeat its
    // first point at the end. rimUv needs an entry for each rim point.
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        indices.insert(indices.end(), {base, base + 1 + static_cast<std::uint32_t>(i), base + 2 + static_cast<std::uint32_t>(i)});
        batches.back().indexCount += 3;
    }
}

namespace {

void populate(Scene& scene, UiDrawList& out) {
    out.Clear();
    WalkUi(scene, [&](const UiNode& n) {
        if (n.alpha <= 0.0f) return;
        for (Graphic* g : n.object->GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            UiDrawContext ctx;
            ctx.list = &out;
            ctx.matrix = n.visual * n.object->transform().localToWorldMatrix();
            ctx.alpha = n.alpha;
            ctx.pixelScale = glm::length(Vec3(ctx.matrix[0]));
            g->Populate(ctx);
        }
    });
}

}  // namespace

void BuildUiDrawList(Scene& scene, UiDrawList& out) {
    UiLayout::Update(scene);
    const int resets = FontAtlas::Shared().resets();
    populate(scene, out);
    // The glyph atlas started over during the walk: the glyphs drawn before that point at
    // nothing in the fresh atlas, so the frame is drawn once more (the atlas has grown).
    if (FontAtlas::Shared().resets() != resets) populate(scene, out);
    out.fontTexture = FontAtlas::Shared().texture().get();
}

}  // namespace hm

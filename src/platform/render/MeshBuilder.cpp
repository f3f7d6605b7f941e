/*
 * Generates simple solids vertex by vertex and merges placed copies of them into larger models.
 * Each shape function fills a Builder, which appends vertices, corrects triangle winding and
 * finishes the mesh with its bounds. ModelBuilder takes cached shapes of unit size, stretches them
 * with a placement matrix and appends the result to shared vertex arrays, while the triangles go
 * to a separate index list per slot. Build then joins those lists in slot order, one range for
 * each slot.
 */
#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <glm/gtc/constants.hpp>

namespace hm {

namespace {

struct Builder {
    MeshPtr m;
    Color color;
    explicit Builder(const char* name, const Color& c) : m(std::make_shared<Mesh>(name)), color(c) {}

    // Appends to all four arrays together, so they stay the same length and the returned index is
    // valid in each of them.
    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& t) {
        m->vertices.push_back(p);
        m->normals.push_back(n);
        m->uv.push_back(t);
        m->colors.push_back(color);
        return static_cast<std::uint32_t>(m->vertices.size() - 1);
    }
    // A triangle whose front faces `outward` (winding fixed up to the clockwise convention).
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
        // The vertices must already be in the mesh, since the winding is judged from their
        // positions. If the cross product points against `outward`, two corners are swapped, so
        // callers may pass them in either order. A degenerate triangle gives zero and keeps its
        // order.
        const Vec3 n = glm::cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        m->indices.insert(m->indices.end(), {a, b, c});
    }
    // A quad with `u` to the right and `v` up as seen from its front.
    void quad(const Vec3& c, const Vec3& u, const Vec3& v, const Vec2& uvScale = Vec2(1.0f)) {
        // `u` and `v` are half edges measured from the centre `c`, so the quad spans twice their
        // length. They must be non-zero and not parallel, or there is no normal to normalise. With
        // u along +x and v along +y, v x u points to -z.
        const Vec3 n = glm::normalize(glm::cross(v, u));
        const auto i0 = vertex(c - u - v, n, Vec2(0, 0) * uvScale);
        const auto i1 = vertex(c + u - v, n, Vec2(1, 0) * uvScale);
        const auto i2 = vertex(c + u + v, n, Vec2(1, 1) * uvScale);
        const auto i3 = vertex(c - u + v, n, Vec2(0, 1) * uvScale);
        tri(i0, i2, i1, n);
        tri(i0, i3, i2, n);
    }
    MeshPtr done() {
        m->RecalculateBounds();
        m->MarkChanged();
        return m;
    }
};

}  // namespace

namespace MeshBuilder {

MeshPtr Box(const Vec3& size, const Color& color) {
    Builder b("Box", color);
    const Vec3 h = size * 0.5f;
    // In each call `u` is chosen so that v x u points out of the box. The faces share no vertices,
    // which makes 6 * 4 = 24 and keeps the normals flat and the edges hard.
    b.quad({0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0});
    b.quad({0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0});
    b.quad({h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    b.quad({-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
    b.quad({0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});
    b.quad({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z});
    return b.done();
}

MeshPtr Cylinder(float radius, float height, int segments, const Color& color) {
    Builder b("Cylinder", color);
    // Fewer than three sides enclose no volume, and zero would divide by zero in the step below.
    segments = std::max(segments, 3);
    const float hh = height * 0.5f;
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    // Side: a seam column repeats so the uvs wrap.
    for (int i = 0; i <= segments; ++i) {
        // Vertices go in as bottom and top pairs, so column i sits at indices 2i and 2i + 1. The
        // last column repeats the position of the first with u = 1 instead of 0.
        const float a = step * static_cast<float>(i);
        const Vec3 n(std::cos(a), 0.0f, std::sin(a));
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        b.vertex(n * radius + Vec3(0, -hh, 0), n, {u, 0});
        b.vertex(n * radius + Vec3(0, hh, 0), n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const auto i0 = static_cast<std::uint32_t>(i * 2);
        // The sum of the two columns' normals points through the middle of the facet, which is
        // enough for tri to pick the winding.
        const Vec3 out = b.m->normals[i0] + b.m->normals[i0 + 2];
        b.tri(i0, i0 + 1, i0 + 3, out);
        b.tri(i0, i0 + 3, i0 + 2, out);
    }
    // The caps need their own rim vertices because their normals point along y, not outwards. With
    // 24 segments the side has 50 vertices and the caps 2 * 25, 100 in all.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? hh : -hh;
        const Vec3 n(0, cap ? 1.0f : -1.0f, 0);
        const auto centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(b.m->vertices.size());
        for (int i = 0; i < segments; ++i) {
            const float a = step * static_cast<float>(i);
            b.vertex({std::cos(a) * radius, y, std::sin(a) * radius}, n,
                     {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // The modulo joins the last rim vertex to the first. No seam is needed here, as the uvs
        // are a flat projection of the circle.
        for (int i = 0; i < segments; ++i)
            b.tri(centre, first + static_cast<std::uint32_t>(i),
                  first + static_cast<std::uint32_t>((i + 1) % segments), n);
    }
    return b.done();
}

MeshPtr Cone(float radius, float height, int segments, const Color& color) {
    Builder b("Cone", color);
    segments = std::max(segments, 3);
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    // A side normal must be perpendicular to the line from rim to tip, (-radius, height), and (1,
    // radius / height) is: radius 0.5 and height 1 give a slope of 0.5. The floor on height avoids
    // a division by zero.
    const float slope = radius / std::max(height, 1e-6f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        const float am = (a0 + a1) * 0.5f;
        auto sideNormal = [&](float a) { return glm::normalize(Vec3(std::cos(a), slope, std::sin(a))); };
        const auto p0 = b.vertex({std::cos(a0) * radius, 0, std::sin(a0) * radius}, sideNormal(a0), {0, 0});
        const auto p1 = b.vertex({std::cos(a1) * radius, 0, std::sin(a1) * radius}, sideNormal(a1), {1, 0});
        // Each segment has its own tip vertex, because a single shared one could hold only one
        // normal; this one takes the direction halfway between the segment's two edges.
        const auto tip = b.vertex({0, height, 0}, sideNormal(am), {0.5f, 1});
        b.tri(p0, tip, p1, sideNormal(am));
    }
    const Vec3 down(0, -1, 0);
    const auto centre = b.vertex({0, 0, 0}, down, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(b.m->vertices.size());
    for (int i = 0; i < segments; ++i) {
        const float a = step * static_cast<float>(i);
        b.vertex({std::cos(a) * radius, 0, std::sin(a) * radius}, down, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i)
        b.tri(centre, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>((i + 1) % segments), down);
    return b.done();
}

MeshPtr Sphere(float radius, int rings, int segments, const Color& color) {
    Builder b("Sphere", color);
    // With a single ring both triangles of every cell would be dropped as pole triangles below,
    // leaving an empty mesh.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        // Rows run from the bottom pole (phi 0, y = -1) to the top pole. Each row holds segments +
        // 1 vertices, the last repeating the first for the uv seam, so 12 rings and 24 segments
        // make 13 * 25 = 325.
        const float phi = v * glm::pi<float>();
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = u * glm::two_pi<float>();
            const Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
            b.vertex(n * radius, n, {u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto i0 = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const Vec3 out = b.m->normals[i0] + b.m->normals[i0 + row + 1];
            // At the bottom pole i0 and i0 + 1 are the same point, and at the top pole the two
            // upper corners are, so the triangle that would have no area is left out.
            if (r != 0) b.tri(i0, i0 + 1, i0 + row + 1, out);
            if (r != rings - 1) b.tri(i0, i0 + row + 1, i0 + row, out);
        }
    return b.done();
}

MeshPtr Plane(float width, float depth, int dx, int dz, float uvTiles, const Color& color) {
    Builder b("Plane", color);
    dx = std::max(dx, 1);
    dz = std::max(dz, 1);
    const Vec3 up(0, 1, 0);
    for (int z = 0; z <= dz; ++z)
        for (int x = 0; x <= dx; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(dx);
            const float fz = static_cast<float>(z) / static_cast<float>(dz);
            // The uvs depend on the fraction across the whole plane, so more divisions add
            // vertices without changing the tiling: `uvTiles` 4 runs from 0 to 4 either way.
            b.vertex({(fx - 0.5f) * width, 0, (fz - 0.5f) * depth}, up, Vec2(fx, fz) * uvTiles);
        }
    const auto row = static_cast<std::uint32_t>(dx + 1);
    for (int z = 0; z < dz; ++z)
        for (int x = 0; x < dx; ++x) {
            const auto i0 = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            b.tri(i0, i0 + row, i0 + row + 1, up);
            b.tri(i0, i0 + row + 1, i0 + 1, up);
        }
    return b.done();
}

MeshPtr Quad(float width, float height, const Color& color) {
    Builder b("Quad", color);
    b.quad({0, 0, 0}, {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
    return b.done();
}

MeshPtr Cross(float width, float height, int planes, const Color& color) {
    Builder b("Cross", color);
    planes = std::max(planes, 1);
    for (int i = 0; i < planes; ++i) {
        // The angles cover half a turn, since a quad through the axis already reaches both sides:
        // two planes stand at 0 and 90 degrees.
        const float a = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(planes);
        const Vec3 u(std::cos(a) * width * 0.5f, 0, std::sin(a) * width * 0.5f);
        const Vec3 v(0, height * 0.5f, 0);
        const Vec3 c(0, height * 0.5f, 0);
        b.quad(c, u, v);
        // Negating `u` turns the normal round and also keeps the texture unmirrored when seen from
        // behind.
        b.quad(c, -u, v);
    }
    return b.done();
}

}  // namespace MeshBuilder

namespace {
// The unit parts a model is made of, by kind and counts: a level's models add the same few
// cylinders and spheres hundreds of times.
const Mesh& unitPart(char kind, int rings, int segments) {
    static std::mutex mutex;
    static std::map<std::tuple<char, int, int>, MeshPtr> parts;
    // The lock covers both lookup and creation, so a part is built once per key. The returned
    // reference stays valid after unlocking because entries are never removed.
    std::lock_guard<std::mutex> lock(mutex);
    MeshPtr& m = parts[{kind, rings, segments}];
    if (!m) m = kind == 'c'   ? MeshBuilder::Cylinder(1.0f, 1.0f, segments)
                : kind == 'k' ? MeshBuilder::Cone(1.0f, 1.0f, segments)
                              : MeshBuilder::Sphere(1.0f, rings, segments);
    return *m;
}
}  // namespace

ModelBuilder& ModelBuilder::Add(const Mesh& part, const Mat4& placement, const Color& tint, int slot) {
    // A negative slot counts as 0. A slot beyond the end grows the list and may leave empty slots
    // before it, which Build keeps.
    slot = std::max(slot, 0);
    if (static_cast<int>(slots_.size()) <= slot) slots_.resize(static_cast<size_t>(slot) + 1);
    // Taken before the arrays grow: the part's indices start at 0 and must be shifted past the
    // vertices already there.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling by (2, 1, 1)
    // turns the direction (1, 1, 0) into (0.5, 1, 0) before normalising. The matrix must be
    // invertible, so no scale factor may be zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    const size_t n = part.vertices.size();
    vertices_.resize(base + n);
    normals_.resize(base + n);
    uv_.resize(base + n);
    colors_.resize(base + n);
    for (size_t i = 0; i < n; ++i) {
        vertices_[base + i] = Vec3(placement * Vec4(part.vertices[i], 1.0f));
        normals_[base + i] = glm::normalize(normalMatrix * (i < part.normals.size() ? part.normals[i] : Vec3(0, 1, 0)));
        uv_[base + i] = i < part.uv.size() ? part.uv[i] : Vec2(0.0f);
        colors_[base + i] = (i < part.colors.size() ? part.colors[i] : Color::white()) * tint;
    }
    auto& out = slots_[static_cast<size_t>(slot)];
    const size_t tris = part.indices.size() / 3, at = out.size();
    out.resize(at + tris * 3);
    for (size_t t = 0; t < tris; ++t) {
        const size_t i = t * 3;
        // A mirroring placement reverses the winding, so the last two corners are swapped to keep
        // the front outside. With base 100, the triangle 0, 1, 2 becomes 100, 102, 101.
        out[at + i] = base + part.indices[i];
        out[at + i + 1] = base + part.indices[mirrored ? i + 2 : i + 1];
        out[at + i + 2] = base + part.indices[mirrored ? i + 1 : i + 2];
    }
    return *this;
}

ModelBuilder& ModelBuilder::AddBox(const Vec3& c, const Vec3& size, const Color& color, int slot, const Vec3& e) {
    // The shared box has sides of 1, so `size` serves directly as the scale, and it is white, so
    // the tint sets the final colour.
    static const MeshPtr unit = MeshBuilder::Box();
    return Add(*unit, Trs(c, QuatFromEuler(e), size), color, slot);
}

ModelBuilder& ModelBuilder::AddCylinder(const Vec3& c, float r, float h, const Color& color, int slot, const Vec3& e,
                                        int segments) {
    // The unit part has radius 1 and height 1, hence the scale (r, h, r). Rings play no part in
    // this shape, and passing 0 keeps one cache entry per segment count.
    return Add(unitPart('c', 0, segments), Trs(c, QuatFromEuler(e), Vec3(r, h, r)), color, slot);
}

ModelBuilder& ModelBuilder::AddCone(const Vec3& base, float r, float h, const Color& color, int slot, const Vec3& e,
                                    int segments) {
    // The cone's origin is the centre of its base, so the rotation pivots there and not around its
    // middle.
    return Add(unitPart('k', 0, segments), Trs(base, QuatFromEuler(e), Vec3(r, h, r)), color, slot);
}

ModelBuilder& ModelBuilder::AddSphere(const Vec3& c, float r, const Color& color, int slot, int rings, int segments) {
    return Add(unitPart('s', rings, segments), Trs(c, Quat(1, 0, 0, 0), Vec3(r)), color, slot);
}

MeshPtr ModelBuilder::Build(std::string name) const {
    auto m = std::make_shared<Mesh>(std::move(name));
    m->vertices = vertices_;
    m->normals = normals_;
    m->uv = uv_;
    m->colors = colors_;
    // Empty slots still get a range of zero indices, so that sub-mesh i remains slot i. Slots with
    // 36, 0 and 12 indices give the ranges (0, 36), (36, 0) and (36, 12).
    for (auto& s : slots_) {
        SubMesh sm;
        sm.indexStart = static_cast<std::uint32_t>(m->indices.size());
        sm.indexCount = static_cast<std::uint32_t>(s.size());
        m->indices.insert(m->indices.end(), s.begin(), s.end());
        m->subMeshes.push_back(sm);
    }
    // An empty list already means one range over every index, so a single entry would add nothing.
    if (m->subMeshes.size() == 1) m->subMeshes.clear();
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

}  // namespace hm

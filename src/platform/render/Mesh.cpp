/*
 * Keeps mesh data consistent: boxes grow point by point, normals are summed from triangles, and a
 * check repairs or rejects the arrays. Callers fill the public vectors directly, then Validate
 * matches the per-vertex arrays to the vertex count and tests the index ranges. Bounds and normals
 * are stored results, so they follow an edit only when recalculated.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <spdlog/spdlog.h>

namespace hm {

namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

void Bounds::Encapsulate(const Vec3& p) {
    // The first point replaces the default zeros; otherwise the box would stretch to include the
    // origin.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& b) {
    if (b.empty) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
}

bool Bounds::Contains(const Vec3& p) const {
    return !empty && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
    if (empty) return *this;
    // Centre and extents through the matrix and its absolute value: exact for boxes.
    const Vec3 c = Vec3(m * Vec4(center(), 1.0f));
    const Vec3 e = extents();
    Vec3 ext(0.0f);
    // Half extents (1, 1, 1) turned 45 degrees about y give 0.707 + 0.707 = 1.414 along x and z,
    // and 1 along y.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) ext[row] += std::fabs(m[col][row]) * e[col];
    Bounds out;
    out.min = c - ext;
    out.max = c + ext;
    out.empty = false;
    return out;
}

Mesh::Mesh(std::string n) : name(std::move(n)), id_(nextMeshId++) {}

// The version is not copied: the copy starts again at 1 under its new id.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uv(o.uv),
      colors(o.colors),
      indices(o.indices),
      subMeshes(o.subMeshes),
      boneWeights(o.boneWeights),
      bindposes(o.bindposes),
      id_(nextMeshId++),
      bounds_(o.bounds_) {}

SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {0, 0};
    return subMeshes[static_cast<size_t>(i)];
}

void Mesh::RecalculateBounds() {
    bounds_ = Bounds{};
    for (const Vec3& v : vertices) bounds_.Encapsulate(v);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.0f));
    // Testing i + 2 avoids subtracting from an unsigned size, which would wrap for an empty list;
    // one or two leftover indices are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Front faces are clockwise seen from outside (the left-handed convention); with glm's
        // cross product (b-a) x (c-a) then points out of the surface.
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is twice the triangle's area long, so adding it unnormalised gives
        // larger triangles more weight.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        // Unused vertices and degenerate triangles leave a sum near zero, which becomes straight
        // up instead of a division by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
    MarkChanged();
}

bool Mesh::Validate() {
    const size_t n = vertices.size();
    if (normals.size() != n) RecalculateNormals();
    if (uv.size() != n) uv.resize(n, Vec2(0.0f));
    if (colors.size() != n) colors.resize(n, Color::white());
    if (!boneWeights.empty() && boneWeights.size() != n) {
        spdlog::error("mesh '{}': {} bone weights for {} vertices", name, boneWeights.size(), n);
        boneWeights.clear();
    }
    if (indices.size() % 3 != 0) {
        spdlog::error("mesh '{}': {} indices is not a whole number of triangles", name, indices.size());
        return false;
    }
    for (auto i : indices)
        if (i >= n) {
            spdlog::error("mesh '{}': index {} past the {} vertices", name, i, n);
            return false;
        }
    // The sum is made in size_t so that, where that is 64 bits wide, a start near the 32-bit limit
    // cannot wrap back into range.
    for (auto& s : subMeshes)
        if (static_cast<size_t>(s.indexStart) + s.indexCount > indices.size()) {
            spdlog::error("mesh '{}': a sub-mesh runs past the index list", name);
            return false;
        }
    if (bounds_.empty) RecalculateBounds();
    return true;
}

void Mesh::MarkChanged() { ++version_; }

Mat4 Trs(const Vec3& p, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the columns applies the scale before the rotation, along the object's own axes; the
    // translation comes last.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}

}  // namespace hm

#pragma once
// Triangle meshes on the CPU side: positions, normals, uvs, vertex colours, optional skin
// weights, index ranges per material. The GL backend uploads a mesh when its version changes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/scene/Transform.h"

namespace hm {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool empty = true;

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vec3& p) const;
    // The box around this one after `m` (a world box for a local one).
    Bounds Transformed(const Mat4& m) const;
};

// Up to four bones per vertex.
struct BoneWeight {
    std::array<std::uint8_t, 4> index{0, 0, 0, 0};
    std::array<float, 4> weight{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh& other);  // a copy is a new mesh (own id)
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    // Index ranges drawn with materials[i]; empty means one range over every index.
    std::vector<SubMesh> subMeshes;
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindposes;  // per bone: mesh space to the bone's space at bind time

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int i) const;
    size_t vertexCount() const { return vertices.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    bool skinned() const { return !boneWeights.empty() && !bindposes.empty(); }

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Fills missing normals/uvs/colours, checks indices; false (and a log line) when unusable.
    bool Validate();
    // Call after editing the arrays so the backend uploads the mesh again.
    void MarkChanged();

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

private:
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Translation, rotation, scale in one matrix.
Mat4 Trs(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0), const Vec3& scale = Vec3(1.0f));

}  // namespace hm

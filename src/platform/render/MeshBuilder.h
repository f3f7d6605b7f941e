#pragma once
// Procedural meshes: boxes, cylinders, cones, spheres, planes, quads, and models composed of
// placed parts (merged into one mesh, one index range per material slot).
#include <vector>

#include "platform/render/Mesh.h"

namespace hm {

namespace MeshBuilder {
// Centred on the origin.
MeshPtr Box(const Vec3& size = Vec3(1.0f), const Color& color = Color::white());
// Axis along y, centred; caps included.
MeshPtr Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24, const Color& color = Color::white());
// Base at y = 0, tip at y = height.
MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 24, const Color& color = Color::white());
MeshPtr Sphere(float radius = 0.5f, int rings = 12, int segments = 24, const Color& color = Color::white());
// In the xz plane facing +y; uvs repeat `uvTiles` times across.
MeshPtr Plane(float width = 10.0f, float depth = 10.0f, int divisionsX = 1, int divisionsZ = 1, float uvTiles = 1.0f,
              const Color& color = Color::white());
// In the xy plane facing -z (towards a camera that looks along +z).
MeshPtr Quad(float width = 1.0f, float height = 1.0f, const Color& color = Color::white());
// `planes` upright quads crossing at the y axis, base at y = 0, each with a back face: the
// cheap foliage of fields (a cut-out texture gives the leaves their outline).
MeshPtr Cross(float width = 1.0f, float height = 1.0f, int planes = 2, const Color& color = Color::white());
}  // namespace MeshBuilder

class ModelBuilder {
public:
    // Adds `part` placed by `placement`, its vertex colours multiplied by `tint`, into the index
    // range of material slot `slot`.
    ModelBuilder& Add(const Mesh& part, const Mat4& placement, const Color& tint = Color::white(), int slot = 0);
    ModelBuilder& AddBox(const Vec3& center, const Vec3& size, const Color& color, int slot = 0,
                         const Vec3& eulerDegrees = Vec3(0.0f));
    // Axis along the part's y before `eulerDegrees` (90 about z lays a wheel on its side).
    ModelBuilder& AddCylinder(const Vec3& center, float radius, float height, const Color& color, int slot = 0,
                              const Vec3& eulerDegrees = Vec3(0.0f), int segments = 20);
    ModelBuilder& AddCone(const Vec3& base, float radius, float height, const Color& color, int slot = 0,
                          const Vec3& eulerDegrees = Vec3(0.0f), int segments = 16);
    ModelBuilder& AddSphere(const Vec3& center, float radius, const Color& color, int slot = 0, int rings = 8,
                            int segments = 14);
    MeshPtr Build(std::string name) const;
    bool empty() const { return vertices_.empty(); }

private:
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> slots_;
};

}  // namespace hm

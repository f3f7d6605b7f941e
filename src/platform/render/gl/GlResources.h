#pragma once
// GPU copies of meshes and textures, made on first use and again when the CPU side's version
// changes; copies unused for a while are freed (a scene change leaves its meshes behind).
#include "platform/render/gl/Gl.h"
#include <cstdint>
#include <unordered_map>

#include "platform/render/Mesh.h"
#include "platform/base/Texture.h"

namespace hm::gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
    size_t bytes = 0;
};

struct GpuTexture {
    GLuint tex = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::RGBA8;
};

class GlResources {
public:
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // The mesh's vertex array, with the instance attributes pointing at `instanceBuffer`.
    const GpuMesh* mesh(const Mesh& m, GLuint instanceBuffer);
    GLuint texture(const Texture2D* t);  // the white texture for null
    GLuint white() const { return white_; }
    // Frees copies not used in the last `frames` frames.
    void Collect(std::uint64_t frame, std::uint64_t frames = 600);
    void SetFrame(std::uint64_t f) { frame_ = f; }
    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }

private:
    void upload(const Mesh& m, GpuMesh& g, GLuint instanceBuffer);
    void upload(const Texture2D& t, GpuTexture& g);

    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    GLuint white_ = 0;
    std::uint64_t frame_ = 0;
};

// Fills the buffer bound to `target` with this frame's `bytes` of `data`, in fresh storage so
// the driver need not wait for the draws still reading the old.
void StreamBufferData(GLenum target, size_t bytes, const void* data);

// Points the per-instance attributes (model matrix, tint) at `offset` bytes into the bound
// instance buffer; the vertex array of the mesh must be bound.
void PointInstanceAttributes(GLuint instanceBuffer, size_t offset);

}  // namespace hm::gl

/*
 * Keeps one GPU copy per mesh and texture id, and compares version numbers at each request to
 * decide whether to send the data again. Meshes are packed into one interleaved vertex buffer with
 * the instance attributes prepared in the same vertex array; textures are sent whole or, when
 * their shape is unchanged, as the changed rectangle. Each request stamps the copy with the
 * current frame, and Collect frees those whose stamp has grown too old. Uploads change the GL
 * bindings, so ask for a copy before binding what a draw needs.
 */
#include "platform/render/gl/GlResources.h"

#include <cstring>
#include <spdlog/spdlog.h>
#include <vector>

#include "platform/render/RenderQueue.h"
#include "platform/render/gl/GlShaders.h"

namespace hm::gl {

namespace {
#pragma pack(push, 1)
// The layout sent to GL as it lies in memory: 12 + 12 + 8 bytes of floats and three groups of 4
// bytes make 44. Packing rules out padding, and the attribute offsets in upload follow the fields
// through offsetof.
struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
    std::uint8_t bone[4];
    std::uint8_t weight[4];
};
#pragma pack(pop)
static_assert(sizeof(Vertex) == 44);

// Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 + 0.5 = 128. The clamp comes first because
// converting an out-of-range float to a byte is undefined.
std::uint8_t unit(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void PointInstanceAttributes(GLuint buffer, size_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(InstanceData);
    // A matrix attribute takes four locations, one per column of 16 bytes, so column 2 starts 32
    // bytes after the instance's own start.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + i * sizeof(Vec4)));
    glVertexAttribPointer(kInstanceTint, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(InstanceData, tint)));
}

GlResources::GlResources() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
    if (!ContextAlive()) return;
    for (auto& [id, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
    glDeleteTextures(1, &white_);
}

const GpuMesh* GlResources::mesh(const Mesh& m, GLuint instanceBuffer) {
    // A first request creates an empty entry here, which the version check then fills. References
    // into an unordered_map survive rehashing, so the returned pointer holds until Collect erases
    // the entry.
    GpuMesh& g = meshes_[m.id()];
    if (g.version != m.version()) upload(m, g, instanceBuffer);
    g.lastUsed = frame_;
    return g.vao ? &g : nullptr;
}

void GlResources::upload(const Mesh& m, GpuMesh& g, GLuint instanceBuffer) {
    // Recorded before the index check, so a rejected mesh logs its error once per version and not
    // at every request.
    g.version = m.version();
    const size_t n = m.vertices.size();
    std::vector<Vertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
        Vertex& v = verts[i];
        std::memcpy(v.pos, &m.vertices[i], sizeof v.pos);
        // Missing normals, uvs, colours and weights get defaults per vertex, so arrays shorter
        // than the positions are never read past their end.
        const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        std::memcpy(v.normal, &nn, sizeof v.normal);
        const Vec2 t = i < m.uv.size() ? m.uv[i] : Vec2(0.0f);
        std::memcpy(v.uv, &t, sizeof v.uv);
        const Color c = i < m.colors.size() ? m.colors[i] : Color::white();
        v.color[0] = unit(c.r);
        v.color[1] = unit(c.g);
        v.color[2] = unit(c.b);
        v.color[3] = unit(c.a);
        const BoneWeight bw = i < m.boneWeights.size() ? m.boneWeights[i] : BoneWeight{};
        for (int k = 0; k < 4; ++k) {
            v.bone[k] = bw.index[static_cast<size_t>(k)];
            v.weight[k] = unit(bw.weight[static_cast<size_t>(k)]);
        }
    }
    // An index past the vertices would make the GPU read outside the buffer. A mesh refused on its
    // first upload has no vertex array, and mesh() returns null for it.
    for (auto idx : m.indices)
        if (idx >= n) {
            spdlog::error("mesh '{}': index {} past its {} vertices; not drawn", m.name, idx, n);
            return;
        }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // The vertex array records the index buffer binding and the attribute pointers, so it must be
    // bound before either is set.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kBoneIndex);
    // Indices are not normalised, so bone 7 reaches the shader as 7.0; the weights below are, so
    // 255 arrives as 1.0.
    glVertexAttribPointer(kBoneIndex, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, bone)));
    glEnableVertexAttribArray(kBoneWeight);
    glVertexAttribPointer(kBoneWeight, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, weight)));
    // Five locations in a row: four model columns, then the tint. A divisor of 1 advances them
    // once per instance instead of once per vertex.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(kInstanceModel + i);
        glVertexAttribDivisor(kInstanceModel + i, 1);
    }
    PointInstanceAttributes(instanceBuffer, 0);
    // Unbound so that a later index buffer binding cannot change this mesh's array.
    glBindVertexArray(0);
    g.bytes = verts.size() * sizeof(Vertex) + m.indices.size() * 4;
}

void StreamBufferData(GLenum target, size_t bytes, const void* data) {
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

GLuint GlResources::texture(const Texture2D* t) {
    if (!t) return white_;
    GpuTexture& g = textures_[t->id()];
    if (g.version != t->version()) upload(*t, g);
    g.lastUsed = frame_;
    return g.tex;
}

void GlResources::upload(const Texture2D& t, GpuTexture& g) {
    const bool r8 = t.format() == TextureFormat::R8;
    const GLenum pixelFormat = r8 ? GL_RED : GL_RGBA;
    // Point filtering reads the base level alone, so mipmaps would be wasted on it.
    const bool mips = t.mipmaps() && t.filterMode != FilterMode::Point;
    // Storage of the same shape: send only what changed (a glyph added to the font atlas is a
    // few hundred bytes, the atlas a megabyte).
    if (g.tex && g.width == t.width() && g.height == t.height() && g.format == t.format())
        if (const auto r = t.ChangedSince(g.version)) {
            g.version = t.version();
            // The version moved but no pixels did; recording it above spares the same question
            // next time.
            if (r->empty()) return;
            glBindTexture(GL_TEXTURE_2D, g.tex);
            // Rows of one-byte pixels need not be a multiple of four bytes long, which is GL's
            // default row alignment.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
            // Byte offset of the rectangle's first pixel. In a one-channel texture 256 wide, x = 3
            // and y = 2 give 2 * 256 + 3 = 515; the row length set above lets GL step over the
            // rest of each row.
            const size_t first = (static_cast<size_t>(r->y) * static_cast<size_t>(t.width()) + static_cast<size_t>(r->x)) *
                                 static_cast<size_t>(t.channels());
            glTexSubImage2D(GL_TEXTURE_2D, 0, r->x, r->y, r->width, r->height, pixelFormat, GL_UNSIGNED_BYTE,
                            t.data().data() + first);
            // This is context state: left set, it would skew the rows of later uploads of another
            // width.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            if (mips) glGenerateMipmap(GL_TEXTURE_2D);
            return;
        }
    if (!g.tex) glGenTextures(1, &g.tex);
    g.version = t.version();
    g.width = t.width();
    g.height = t.height();
    g.format = t.format();
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, t.width(), t.height(), 0, pixelFormat, GL_UNSIGNED_BYTE,
                 t.data().data());
    t.ReleasePixels();  // GL has its own copy once the call returns
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter is chosen only when the levels exist, as without them the texture would be
    // incomplete.
    GLint minF = GL_LINEAR, magF = GL_LINEAR;
    if (t.filterMode == FilterMode::Point) minF = magF = GL_NEAREST;
    else if (mips) minF = t.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    if (r8) {
        // One channel is a coverage mask (the font atlas): read as white with it for alpha, so
        // text draws with the sprites' program.
        const GLint mask[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        // The swizzle names for R, G, B and A are consecutive constants, so the loop reaches all
        // four.
        for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, mask[i]);
    }
    const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void GlResources::Collect(std::uint64_t frame, std::uint64_t frames) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // With a last use at frame 100 and a limit of 600, the copy stays through frame 700 and
        // goes at 701. Adding on the right avoids an unsigned difference that could wrap.
        if (frame > it->second.lastUsed + frames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame > it->second.lastUsed + frames) {
            glDeleteTextures(1, &it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hm::gl

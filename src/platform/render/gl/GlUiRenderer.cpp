/*
 * Streams the interface's vertices and 32-bit indices into one vertex array's buffers, then draws
 * them batch by batch with alpha blending. Init must have succeeded first, and each frame Upload
 * has to get the same list as Draw, since Draw sends no geometry and reads only the batches.
 */
#include "platform/render/gl/GlUiRenderer.h"

#include "platform/render/gl/GlResources.h"

namespace hm::gl {

GlUiRenderer::~GlUiRenderer() {
    // Without a live context there is nothing to delete the names from, so the GL calls are
    // skipped.
    if (!ContextAlive()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool GlUiRenderer::Init(ShaderDialect d) {
    program_ = GlProgram(BuildProgram("ui", UiVertexSource(), UiFragmentSource(), "", d));
    if (!program_) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is stored in the bound vertex array, so binding vao_ later brings
    // it back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}

void GlUiRenderer::Upload(const UiDrawList& list, GlResources& res) {
    if (list.indices.empty()) return;
    res.texture(list.fontTexture);
    for (const UiBatch& b : list.batches) res.texture(b.texture);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array, so it is bound by hand before
    // streaming.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    StreamBufferData(GL_ARRAY_BUFFER, list.vertices.size() * sizeof(UiVertex), list.vertices.data());
    StreamBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices.size() * sizeof(std::uint32_t), list.indices.data());
    glBindVertexArray(0);
}

void GlUiRenderer::Draw(const UiDrawList& list, int width, int height, GlResources& res, RenderStats& stats) {
    if (list.indices.empty()) return;
    glViewport(0, 0, width, height);
    // With no depth test, later batches cover earlier ones. Depth test and culling stay off on
    // return.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1,
    // not 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("uScreen", Vec2(static_cast<float>(width), static_cast<float>(height)));
    program_.set("uSprite", 0);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : list.batches) {
        if (b.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, res.texture(b.texture));
        // The offset is in bytes: indexStart 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.indexStart) * 4));
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace hm::gl

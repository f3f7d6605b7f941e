#pragma once
// Draws the interface's draw list over the frame: one draw call per batch.
#include "platform/render/gl/Gl.h"

#include "platform/render/RenderStats.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/ui/UiDrawList.h"

namespace hm::gl {

class GlResources;

class GlUiRenderer {
public:
    GlUiRenderer() = default;
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    bool Init(ShaderDialect dialect = ShaderDialect::Glsl330Core);
    // Sends the list's vertices and any new or changed texture it draws from; before the
    // frame's first draw, so a threaded driver takes it without waiting.
    void Upload(const UiDrawList& list, GlResources& res);
    // The list sent last, into the bound framebuffer of `width` x `height` pixels.
    void Draw(const UiDrawList& list, int width, int height, GlResources& res, RenderStats& stats);

private:
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace hm::gl

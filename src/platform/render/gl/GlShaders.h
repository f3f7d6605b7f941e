#pragma once
// The shader programs of the GL backend. Every source is written once for GLSL 3.30 core and
// GLSL 3.00 ES: only the first lines (version and precision) differ. The sources are the files
// of shaders/, each opening with the shared declarations of shaders/common.glsl; a compiler
// message's line is a line of the shader's file (source 0) or of common.glsl (source 1).
#include "platform/render/gl/Gl.h"
#include <string>

namespace hm::gl {

enum class ShaderDialect { Glsl330Core, Glsl300Es };

// The lines that open every shader of a dialect.
std::string ShaderPrelude(ShaderDialect dialect);

// Compiles and links; 0 and a log line with the compiler's message on failure. `defines` follow
// the prelude, then HM_VERTEX or HM_FRAGMENT names the stage.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    const std::string& defines = {}, ShaderDialect dialect = ShaderDialect::Glsl330Core);

// Sources.
const char* LitVertexSource();
const char* LitFragmentSource();
const char* ShadowVertexSource();
const char* ShadowFragmentSource();
const char* SkyVertexSource();
const char* SkyFragmentSource();
const char* ParticleVertexSource();
const char* ParticleFragmentSource();
const char* PostVertexSource();
const char* PostFragmentSource();
const char* UiVertexSource();
const char* UiFragmentSource();

// Vertex attribute slots shared by the mesh programs.
enum Attrib : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kBoneIndex = 4,
    kBoneWeight = 5,
    kInstanceModel = 6,  // 6..9
    kInstanceTint = 10,
};

}  // namespace hm::gl

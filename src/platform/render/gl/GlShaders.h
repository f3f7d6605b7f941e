#pragma once
// The shader programs of the GL backend. Every source is written once for GLSL 3.30 core and
// GLSL 3.00 ES: only the first lines (version and precision) differ.
#include <epoxy/gl.h>
#include <string>

namespace hm::gl {

enum class ShaderDialect { Glsl330Core, Glsl300Es };

// The lines that open every shader of a dialect.
std::string ShaderPrelude(ShaderDialect dialect);

// Compiles and links; 0 and a log line with the compiler's message on failure.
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

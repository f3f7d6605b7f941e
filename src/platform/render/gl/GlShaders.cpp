/*
 * Turns shader sources into linked GL programs. BuildProgram joins the dialect's opening lines,
 * the caller's defines, a stage define and the source, compiles both stages, links them and hands
 * the program to the caller, who owns it. A failure is logged with the driver's message, leaves no
 * GL object behind and gives 0.
 */
#include "platform/render/gl/GlShaders.h"

#include <spdlog/spdlog.h>
#include <vector>

#include "platform/render/gl/ShaderText.h"

namespace hm::gl {

// GLSL wants the version line before any other code, so this text has to come first. ES gives
// fragment shaders no default float precision and sampler2DShadow none at all, hence the extra
// lines.
std::string ShaderPrelude(ShaderDialect d) {
    if (d == ShaderDialect::Glsl300Es)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

namespace {
GLuint compile(GLenum type, const char* name, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A driver may report a length of 0; one zeroed char still makes a valid empty string to
        // log.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        spdlog::error("shader '{}' ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                      log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vs, const char* fs, const std::string& defines, ShaderDialect d) {
    // The stage define is glued straight on, so a non-empty `defines` must end with a newline.
    const std::string head = ShaderPrelude(d) + defines;
    GLuint v = compile(GL_VERTEX_SHADER, name, head + "#define HM_VERTEX\n" + vs);
    GLuint f = compile(GL_FRAGMENT_SHADER, name, head + "#define HM_FRAGMENT\n" + fs);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // No attribute locations are bound before the link, so fixed slots must come from the sources
    // themselves.
    glLinkProgram(p);
    // An attached shader is only marked here; GL frees it along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        spdlog::error("shader '{}' does not link: {}", name, log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The sources are the .glsl files of shaders/, embedded by the build.
const char* LitVertexSource() { return shader_text::kLitVert; }
const char* LitFragmentSource() { return shader_text::kLitFrag; }
const char* ShadowVertexSource() { return shader_text::kShadowVert; }
const char* ShadowFragmentSource() { return shader_text::kShadowFrag; }
const char* SkyVertexSource() { return shader_text::kSkyVert; }
const char* SkyFragmentSource() { return shader_text::kSkyFrag; }
const char* ParticleVertexSource() { return shader_text::kParticleVert; }
const char* ParticleFragmentSource() { return shader_text::kParticleFrag; }
const char* PostVertexSource() { return shader_text::kPostVert; }
const char* PostFragmentSource() { return shader_text::kPostFrag; }
const char* UiVertexSource() { return shader_text::kUiVert; }
const char* UiFragmentSource() { return shader_text::kUiFrag; }

}  // namespace hm::gl

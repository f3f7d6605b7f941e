/*
 * Owns one GL program name and deletes it when the owner goes, unless the context that held it is
 * lost. Moving hands the name over and leaves 0 behind, so it has one owner at a time. The setters
 * write to the program in use, so use() must come before them.
 */
#pragma once
// A linked program with its uniform locations looked up once.
#include "platform/render/gl/Gl.h"
#include <string>
#include <unordered_map>

#include "platform/base/Color.h"

namespace hm::gl {

class GlProgram {
public:
    GlProgram() = default;
    explicit GlProgram(GLuint id) : id_(id) {}
    ~GlProgram() {
        if (id_ && ContextAlive()) glDeleteProgram(id_);
    }
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& o) noexcept : id_(o.id_), locs_(std::move(o.locs_)) { o.id_ = 0; }
    GlProgram& operator=(GlProgram&& o) noexcept {
        if (this != &o) {
            if (id_) glDeleteProgram(id_);
            id_ = o.id_;
            locs_ = std::move(o.locs_);
            o.id_ = 0;
        }
        return *this;
    }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void use() const { glUseProgram(id_); }
    // The answer is kept even when it is -1, for a uniform the program lacks; GL ignores writes to
    // location -1, so callers may set uniforms that a variant compiled out.
    GLint loc(const char* name) {
        auto it = locs_.find(name);
        if (it != locs_.end()) return it->second;
        const GLint l = glGetUniformLocation(id_, name);
        locs_.emplace(name, l);
        return l;
    }
    void set(const char* n, int v) { glUniform1i(loc(n), v); }
    void set(const char* n, float v) { glUniform1f(loc(n), v); }
    void set(const char* n, const Vec2& v) { glUniform2f(loc(n), v.x, v.y); }
    void set(const char* n, const Vec3& v) { glUniform3f(loc(n), v.x, v.y, v.z); }
    void set(const char* n, const Vec4& v) { glUniform4f(loc(n), v.x, v.y, v.z, v.w); }
    void set(const char* n, const Color& c) { glUniform4f(loc(n), c.r, c.g, c.b, c.a); }
    void set(const char* n, const Mat4& m) { glUniformMatrix4fv(loc(n), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locs_;
};

}  // namespace hm::gl

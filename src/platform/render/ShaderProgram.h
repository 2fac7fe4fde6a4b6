#pragma once
#include <epoxy/gl.h>

#include "platform/render/RendererShaders.h"

namespace platform {

/// The version line a program's sources are built under.
enum class GlslDialect { desktop330, es300 };

/// A linked vertex + fragment program built from sources that carry no
/// version line: desktop GLSL 3.30 core for the game, GLSL ES 3.00 to check
/// that a phone or browser build could use the same text.
class ShaderProgram {
public:
    /// Compiles and links; on failure logs the compiler's message under the
    /// source's name and stays invalid.
    explicit ShaderProgram(const ShaderSource& source,
                           GlslDialect dialect = GlslDialect::desktop330);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool valid() const { return program_ != 0; }
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace platform

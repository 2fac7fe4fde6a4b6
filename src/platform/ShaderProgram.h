#pragma once
#include <string_view>

#include <epoxy/gl.h>

namespace platform {

/// A linked vertex + fragment program. The sources must be valid both as
/// desktop GLSL 3.30 core and, but for the version line, as GLSL ES 3.00.
class ShaderProgram {
public:
    /// Compiles and links; on failure logs the compiler's message under `name`
    /// and stays invalid.
    ShaderProgram(std::string_view name, std::string_view vertexSource,
                  std::string_view fragmentSource);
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

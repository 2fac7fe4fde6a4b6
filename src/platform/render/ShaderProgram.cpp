/*
 * Turns one ShaderSource into an OpenGL program. The constructor compiles both stages, links them
 * only when both compiled, and keeps the program's id only when linking succeeded. After a failure
 * program_ stays 0, which valid() reports and the destructor can pass to OpenGL without effect.
 */
#include "platform/render/ShaderProgram.h"

#include <string>
#include <string_view>

#include "engine/Log.h"

namespace platform {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the closing zero byte: a message of "bad" and a newline gives 5,
    // and the loop below trims it to "bad". With no message the length is 0, and the single byte
    // held here is trimmed to an empty string.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    // The driver's message ends with a newline; the log line adds its own.
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0'))
        log.pop_back();
    return log;
}

const char* VersionLine(GlslDialect dialect) {
    return dialect == GlslDialect::es300 ? "#version 300 es\n" : "#version 330 core\n";
}

GLuint Compile(std::string_view name, GLenum stage, GlslDialect dialect, const char* prelude,
               const char* body) {
    const GLuint shader = glCreateShader(stage);
    // GLSL accepts only comments and white space ahead of the version line, and the prelude's
    // defines must precede the body they choose a variant of. With no lengths given, each text is
    // read up to its closing zero, so prelude and body must not be null.
    const GLchar* texts[] = {VersionLine(dialect), prelude, body};
    glShaderSource(shader, 3, texts, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    engine::Log::Error("RENDER: {} {} shader does not compile: {}", name,
                       stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::ShaderProgram(const ShaderSource& source, GlslDialect dialect) {
    const std::string_view name = source.name;
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, dialect, source.prelude, source.vertex);
    // Compiled even when the vertex stage failed, so one run logs the errors of both.
    const GLuint fragment =
        Compile(name, GL_FRAGMENT_SHADER, dialect, source.prelude, source.fragment);
    if (vertex != 0 && fragment != 0) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE) {
            program_ = program;
        } else {
            engine::Log::Error("RENDER: {} program does not link: {}", name,
                               InfoLog(program, true));
            glDeleteProgram(program);
        }
    }
    // Once linked (or failed) the stages are no longer needed; 0 is ignored.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

}  // namespace platform

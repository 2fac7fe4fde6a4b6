#pragma once
#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace platform {

/// The shaded frame kept off screen, colour and depth, for a last pass that
/// reads both: the outlines are drawn where the depth jumps, and that pass
/// writes the picture to the screen. Needs a current OpenGL context for its
/// whole life.
class RendererTarget {
public:
    RendererTarget() = default;
    ~RendererTarget();
    RendererTarget(const RendererTarget&) = delete;
    RendererTarget& operator=(const RendererTarget&) = delete;

    /// Makes the target `size` pixels, keeping it when it already is; false
    /// when OpenGL cannot draw into it.
    bool Resize(glm::ivec2 size);

    GLuint framebuffer() const { return framebuffer_; }
    GLuint colorTexture() const { return color_; }
    GLuint depthTexture() const { return depth_; }

private:
    void Release();

    glm::ivec2 size_{0};
    bool complete_ = false;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
};

}  // namespace platform

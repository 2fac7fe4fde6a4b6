#pragma once
#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace platform {

/// The shaded frame kept off screen for a last pass that reads it all and
/// writes the picture to the screen: the shade (all light but the sun's),
/// the sunlight, which that pass lets through where the shadow map sees the
/// pixel lit, and the depth, which tells it where the pixel lies and where
/// outlines go. The shapes draw into both colours at once. Needs a current
/// OpenGL context for its whole life.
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
    GLuint shadeTexture() const { return shade_; }
    GLuint sunlightTexture() const { return sunlight_; }
    GLuint depthTexture() const { return depth_; }

private:
    void Release();

    glm::ivec2 size_{0};
    bool complete_ = false;
    GLuint framebuffer_ = 0;
    GLuint shade_ = 0;
    GLuint sunlight_ = 0;
    GLuint depth_ = 0;
};

}  // namespace platform

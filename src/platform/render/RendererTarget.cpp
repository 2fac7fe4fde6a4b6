/*
 * Allocates and frees the textures and framebuffer that an off-screen frame is drawn into. Resize
 * drops the old set through Release, makes two RGBA8 colour textures and a 24-bit depth texture of
 * one size, attaches them and stores whether OpenGL accepts the result.
 */
#include "platform/render/RendererTarget.h"

namespace platform {
namespace {

// Read texel by texel: no filtering, and a depth texture read as plain numbers.
GLuint NewTexture(GLint format, glm::ivec2 size, GLenum layout, GLenum type) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format, size.x, size.y, 0, layout, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace

RendererTarget::~RendererTarget() {
    Release();
}

// OpenGL ignores the name 0, so this may run before anything was made, or twice in a row.
void RendererTarget::Release() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &shade_);
    glDeleteTextures(1, &sunlight_);
    glDeleteTextures(1, &depth_);
    framebuffer_ = shade_ = sunlight_ = depth_ = 0;
    complete_ = false;
}

bool RendererTarget::Resize(glm::ivec2 size) {
    // A size whose framebuffer was refused also returns here, with the stored false, and is not
    // rebuilt on every call. After an empty size framebuffer_ is 0, so the test falls through.
    if (size == size_ && framebuffer_ != 0)
        return complete_;
    Release();
    size_ = size;
    if (size.x <= 0 || size.y <= 0)
        return false;
    shade_ = NewTexture(GL_RGBA8, size, GL_RGBA, GL_UNSIGNED_BYTE);
    sunlight_ = NewTexture(GL_RGBA8, size, GL_RGBA, GL_UNSIGNED_BYTE);
    depth_ = NewTexture(GL_DEPTH_COMPONENT24, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shade_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, sunlight_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // Draw buffers belong to the bound framebuffer object and start as colour attachment 0 alone;
    // without this call nothing would be written to the sunlight texture.
    glDrawBuffers(2, both);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete_;
}

}  // namespace platform

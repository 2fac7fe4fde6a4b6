#pragma once
#include <array>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/LowPolyMesh.h"
#include "platform/ShaderProgram.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace platform {

/// Draws the scene's mesh renderers from its main camera: one instanced draw
/// per primitive, shaded flat per triangle, lit by a sun and a sky-and-ground
/// ambient. Needs a current
/// OpenGL 3.3 core context for its whole life.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// False when the shaders did not build (logged once); Render then only clears.
    bool ready() const { return program_.valid(); }

    /// Clears to the camera's background and draws every active object's
    /// enabled mesh renderers into the default framebuffer of `drawableSize` pixels.
    void Render(const engine::Scene& scene, glm::ivec2 drawableSize);

    /// Shapes drawn by the last Render (a capsule counts as three), for checks and benchmarks.
    std::size_t instanceCount() const { return lastInstanceCount_; }

private:
    enum Primitive { kBox, kSphere, kCylinder, kPrimitiveCount };

    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };

    struct Batch {
        GLuint vertexArray = 0;
        GLuint meshBuffer = 0;
        GLuint indexBuffer = 0;
        GLuint instanceBuffer = 0;
        GLsizei indexCount = 0;
        std::vector<Instance> opaque;
        std::vector<Instance> transparent;
    };

    void CreateBatch(Batch& batch, const LowPolyMesh& mesh);
    void CollectSubtree(const engine::GameObject& object, const glm::mat4& parentWorld, float time);
    void AddShape(const engine::MeshRenderer& mesh, const glm::mat4& world);
    void AddPart(Primitive primitive, const glm::mat4& model, const glm::vec4& color);
    void DrawBatches(bool transparent);

    ShaderProgram program_;
    GLint viewProjectionLocation_ = -1;
    GLint sunDirectionLocation_ = -1;
    GLint viewPositionLocation_ = -1;
    std::array<Batch, kPrimitiveCount> batches_;
    std::size_t lastInstanceCount_ = 0;
};

}  // namespace platform

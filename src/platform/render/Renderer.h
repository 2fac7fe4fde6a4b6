#pragma once
#include <array>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/RendererBatch.h"
#include "platform/render/RendererDrawList.h"
#include "platform/render/RendererFigurePose.h"
#include "platform/render/RendererTarget.h"
#include "platform/render/ShaderProgram.h"

namespace engine {
class Camera;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace platform {

/// Draws the scene's mesh renderers from its main camera in the shop's toon look: a sun with a
/// soft shadow map fitted to what the camera sees, a sky-and-ground ambient, dark outlines,
/// smoothed edges, a rim light, gamma-correct colour, and soft contact shadows under figures,
/// whose parts it poses from their animators; round shapes seen small take coarser meshes. Every
/// kind of shape is one instanced draw per pass, so the number of draw calls does not grow with
/// the scene. Needs a current OpenGL 3.3 core context (or, with the ES dialect, an OpenGL ES 3.0
/// one, as a browser's WebGL2) for its whole life.
class Renderer final : private RendererDrawList::Visitor {
public:
    explicit Renderer(GlslDialect dialect = GlslDialect::desktop330);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// False when the shaders or the shadow map did not build (logged once); Render then only
    /// clears.
    bool ready() const { return ready_; }

    /// Clears to the camera's background and draws every active object's
    /// enabled mesh renderers into the default framebuffer of `drawableSize` pixels.
    void Render(const engine::Scene& scene, glm::ivec2 drawableSize);

    /// Draws the last Render's picture again from what its passes left off
    /// screen, running only the full-screen pass (to measure that pass
    /// alone); does nothing when the last Render drew nothing.
    void Recompose();

    /// Where the sun stands, as a direction towards it (normalised here; it
    /// must point above the floor).
    void SetSunDirection(glm::vec3 towardsSun);

    /// Shapes drawn by the last Render (a capsule counts as three), for checks and benchmarks.
    std::size_t instanceCount() const { return lastInstanceCount_; }
    /// Draw calls issued by the last Render.
    std::size_t drawCallCount() const { return lastDrawCalls_; }
    /// Corners the last Render placed, and the triangles it handed to
    /// OpenGL over all its passes (only those each pass's culling keeps).
    std::size_t vertexCount() const { return lastVertexCount_; }
    std::size_t triangleCount() const { return lastTriangleCount_; }
    /// Seconds the last Render spent on the processor gathering and placing
    /// the shapes, before handing them to OpenGL.
    double gatherSeconds() const { return lastGatherSeconds_; }

private:
    // Hands the objects to Visit.
    friend class RendererDrawList;

    /// The shapes' meshes; a round shape seen small takes the coarse one.
    enum Primitive { kBox, kSphere, kCylinder, kCoarseSphere, kCoarseCylinder, kPrimitiveCount };

    /// What a shape's parts share: their colour, the tiles on their tops
    /// and whether they may cast a shadow.
    struct Surface {
        glm::vec4 color;
        float tileSize;
        bool castsShadow;
    };

    struct Programs {
        explicit Programs(GlslDialect dialect);
        ShaderProgram lit;
        ShaderProgram tiledLit;
        ShaderProgram depth;
        ShaderProgram compose;
        ShaderProgram contactShadow;
        bool valid() const;
    };

    bool CreateShadowMap();
    bool TargetReady(glm::ivec2 drawableSize);
    /// Where one level of the branch being placed stands: the placement of
    /// its last node, and that node's motion when it is a figure.
    struct Level {
        glm::mat4 world;
        FigureMotion motion;
        bool figure = false;
    };

    void Collect(const engine::Scene& scene, glm::vec3 eye);
    /// Places one object of the draw list and adds its shapes.
    void Visit(const RendererDrawList::Node& node) override;
    void Place(const RendererDrawList::Node& node);
    void AddContactShadow(const glm::mat4& world);
    void AddShape(const engine::MeshRenderer& mesh, const glm::mat4& world);
    /// Whether a round shape placed by `placed` (its centre and its axes'
    /// stretch) with that diameter covers too few pixels for the fine mesh.
    bool FewPixelsAcross(const glm::mat4& placed, float diameter) const;
    void AddPart(Primitive primitive, const glm::mat4& model, const Surface& surface);
    void DrawGroups(RendererBatch::Pass pass, RendererBatch::Group first,
                    RendererBatch::Group last);
    void DrawShadowMap(const glm::mat4& lightViewProjection);
    void DrawLit(const engine::Camera& camera, const glm::mat4& viewProjection);
    void UseLit(const ShaderProgram& lit, const engine::Camera& camera,
                const glm::mat4& viewProjection);
    void DrawCompose();
    void DrawContactShadows(const glm::mat4& viewProjection);
    void DrawTransparent();

    Programs programs_;
    bool ready_ = false;
    GLuint shadowTexture_ = 0;
    GLuint shadowFramebuffer_ = 0;
    RendererTarget target_;
    bool targetFailed_ = false;
    // Bound for the full-screen pass, which reads no vertex attributes.
    GLuint screenVertexArray_ = 0;
    glm::vec3 sunDirection_;
    /// What the full-screen pass needs of the frame whose passes the target holds.
    struct ComposeInputs {
        glm::ivec2 drawableSize{0};
        glm::vec2 clipRange{0};
        glm::mat4 shadowMapFromScreen{1};
        bool drawn = false;
    };
    ComposeInputs composeInputs_;
    RendererDrawList drawList_;
    std::vector<Level> levels_;
    // The scene's time in the frame being gathered, where it is seen from,
    // and how far away a round one unit in radius is seen small enough for
    // the coarse meshes, squared.
    float time_ = 0;
    glm::vec3 eye_{0};
    float coarseReachSquared_ = 0;
    std::array<std::unique_ptr<RendererBatch>, kPrimitiveCount> batches_;
    // A flat disc under each figure, drawn in its own pass.
    std::unique_ptr<RendererBatch> contactShadows_;
    std::size_t lastInstanceCount_ = 0;
    std::size_t lastDrawCalls_ = 0;
    std::size_t lastVertexCount_ = 0;
    std::size_t lastTriangleCount_ = 0;
    double lastGatherSeconds_ = 0;
};

}  // namespace platform

#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/LowPolyMesh.h"

namespace platform {

/// One kind of shape drawn many times a frame in one call per pass. The
/// processor places every instance's corners in the world as it adds them,
/// so the vertex shaders only project: on llvmpipe, which shades vertices on
/// the thread that draws, that work is most of a crowded frame, and placing
/// a box's eight corners here costs less than pulling its placement apart
/// in the shader. An index list repeats the unit mesh once per instance, so
/// every pass over a run of instances is one plain indexed draw.
///
/// Instances are kept in groups that follow one another in the vertex
/// buffer, so that each pass draws one run of them: the sun's pass only
/// the shadow casters.
///
/// Besides its placed position every vertex carries its corner on the unit
/// mesh, from a buffer built once, for shapes shaded from their own
/// coordinates (the contact shadow's disc).
class RendererBatch {
public:
    enum Group {
        /// Cast a shadow: figures, props, walls.
        kCaster,
        /// Lie flat on the ground or are specks: no shadow worth drawing.
        kFlat,
        /// Drawn last, blended over the rest.
        kTransparent,
        kGroupCount
    };

    struct Vertex {
        glm::vec3 position;
        /// Red, green, blue and alpha.
        std::array<std::uint8_t, 4> color;
        /// Side of the tiles on the shape's upward faces, 0 for a plain surface.
        float tileSize;
    };

    explicit RendererBatch(const LowPolyMesh& mesh);
    ~RendererBatch();
    RendererBatch(const RendererBatch&) = delete;
    RendererBatch& operator=(const RendererBatch&) = delete;

    void Clear();
    /// One instance of the unit mesh placed by `model`.
    void Add(Group group, const glm::mat4& model, const glm::vec4& color, float tileSize = 0);
    /// Instances added since the last Clear.
    std::size_t instanceCount() const;
    /// Hands this frame's vertices to OpenGL.
    void Upload();
    /// Corners placed since the last Clear.
    std::size_t vertexCount() const { return instanceCount() * corners_.size(); }
    /// Triangles in the groups `first` to `last`.
    std::size_t TriangleCount(Group first, Group last) const;
    /// Draws the groups `first` to `last` with the program in use; answers
    /// the draw calls made (0 when they are empty).
    int Draw(Group first, Group last) const;

private:
    void Reserve(std::size_t instances);
    std::size_t InstancesBefore(Group group) const;

    std::vector<glm::vec3> corners_;
    std::vector<std::uint16_t> meshIndices_;
    std::array<std::vector<Vertex>, kGroupCount> groups_;
    /// Vertices of each group written this frame.
    std::array<std::size_t, kGroupCount> used_{};
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint unitCornerBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace platform

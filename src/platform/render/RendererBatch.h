#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/LowPolyMesh.h"

namespace platform {

/// One kind of shape drawn many times a frame in one call per pass. The
/// processor places every instance's corners in the world as it adds them,
/// so the vertex shaders only project: on llvmpipe, which shades vertices on
/// the thread that draws, that work is most of a crowded frame, and placing
/// a box's eight corners here costs less than pulling its placement apart
/// in the shader. Each pass has its own index list into those corners, so
/// every pass over a run of instances is one plain indexed draw.
///
/// Instances are kept in groups that follow one another in the vertex
/// buffer, so that each pass draws one run of them: the sun's pass only
/// the shadow casters, the camera's the untiled or the tiled ones.
///
/// Besides its placed position every vertex carries its corner on the unit
/// mesh, from a buffer built once, for shapes shaded from their own
/// coordinates (the contact shadow's disc).
///
/// Each pass is handed only the triangles it would keep after culling:
/// llvmpipe shades and sets up every triangle it is given on its one
/// drawing thread, so a triangle culled there still costs nearly as much as
/// one drawn. With the corners placed here anyway, telling which side of a
/// triangle the camera or the sun sees costs a few products per triangle.
class RendererBatch {
public:
    enum Group {
        /// Cast a shadow: figures, props, walls.
        kCaster,
        /// Casters and flat shapes with tiles on their tops (floors and
        /// pavements), shaded by a program of their own: working out tiles
        /// costs every fragment that runs it, and most shapes have none.
        kTiledCaster,
        kTiledFlat,
        /// Lie flat on the ground or are specks: no shadow worth drawing.
        kFlat,
        /// Drawn last, blended over the rest.
        kTransparent,
        kGroupCount
    };

    /// Whether the group's instances are drawn in the sun's pass.
    static constexpr bool Casts(Group group) { return group == kCaster || group == kTiledCaster; }

    /// Who looks at the triangles: the camera keeps those turned towards
    /// it, the sun's pass those turned away from the sun (their depth is
    /// compared with the lit side, which then never shadows itself).
    enum Pass { kCameraPass, kSunPass };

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

    /// Starts a frame seen from `eye` (a perspective camera) and lit from
    /// `towardsSun` (a direction). Only casters are seen by the sun.
    void Clear(glm::vec3 eye, glm::vec3 towardsSun);
    /// One instance of the unit mesh placed by `model`; `model` may mirror.
    void Add(Group group, const glm::mat4& model, const glm::vec4& color, float tileSize = 0);
    /// Instances added since the last Clear.
    std::size_t instanceCount() const;
    /// Hands this frame's vertices to OpenGL.
    void Upload();
    /// Corners placed since the last Clear.
    std::size_t vertexCount() const { return instanceCount() * corners_.size(); }
    /// Triangles `pass` draws of the groups `first` to `last`.
    std::size_t TriangleCount(Pass pass, Group first, Group last) const;
    /// Draws for `pass` the groups `first` to `last` with the program in
    /// use; answers the draw calls made (0 when there is nothing to draw).
    int Draw(Pass pass, Group first, Group last) const;

private:
    static constexpr std::size_t kFaceCorners = 6;
    /// One or two triangles of the unit mesh in one plane, as the side test
    /// needs them: the outward normal (not normalised), its product with a
    /// corner, and the triangles' corners.
    struct Face {
        glm::vec3 normal;
        float offset;
        std::uint32_t cornerCount;
        std::array<std::uint16_t, kFaceCorners> corners;
    };
    /// One pass's triangles of one group, as corners counted from the group's first.
    struct Indices {
        std::vector<std::uint32_t> corners;
        std::size_t used = 0;
    };

    void AddToFaces(const std::uint16_t* triangle);
    void Reserve(std::size_t instances);
    std::size_t InstancesBefore(Group group) const;
    /// Where the list of `pass` for `group` starts in the index buffer.
    std::size_t IndicesBefore(Pass pass, Group group) const;
    void UploadIndices();

    std::vector<glm::vec3> corners_;
    std::vector<std::uint16_t> meshIndices_;
    std::vector<Face> faces_;
    std::array<std::vector<Vertex>, kGroupCount> groups_;
    /// Vertices of each group written this frame.
    std::array<std::size_t, kGroupCount> used_{};
    /// The camera's triangles of each group; the sun's, of the casting groups.
    std::array<Indices, kGroupCount> cameraIndices_;
    std::array<Indices, kGroupCount> sunIndices_;
    glm::vec3 eye_{0};
    glm::vec3 towardsSun_{0, 1, 0};
    std::vector<std::uint32_t> indexStaging_;
    std::size_t indexCapacity_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint unitCornerBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace platform

#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/LowPolyMesh.h"
#include "platform/ShaderProgram.h"

namespace platform {

/// One kind of shape drawn many times a frame in one call per pass. The
/// instances' placements, colours and surfaces lie in a float texture, six
/// texels each; the unit mesh's corners are a uniform array; an index list
/// repeats the mesh once per instance with the instance's number folded
/// into every index. The vertex shader takes its instance and corner apart
/// from the index ("vertex pulling"), so drivers that shade an instanced
/// draw one instance at a time, as llvmpipe does, still see one large draw.
class RendererBatch {
public:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        /// x: the tile size of the shape's top, 0 for none; y: 1 when it
        /// casts a shadow and stands out with an outline, 0 when it lies flat on the ground.
        glm::vec4 surface{0};
    };

    /// Texture unit the instances are read from; unit 0 holds the shadow map.
    static constexpr GLint kInstanceUnit = 1;
    /// The most corners a batch's mesh may have (the shaders' uniform array).
    static constexpr std::size_t kMaxCorners = 32;

    explicit RendererBatch(const LowPolyMesh& mesh);
    ~RendererBatch();
    RendererBatch(const RendererBatch&) = delete;
    RendererBatch& operator=(const RendererBatch&) = delete;

    std::vector<Instance> opaque;
    std::vector<Instance> transparent;

    void Clear();
    /// Hands this frame's instances, opaque then transparent, to OpenGL.
    void Upload();
    /// Draws the opaque or the transparent instances with `program`, which
    /// is in use; answers the draw calls made (0 for none).
    int Draw(const ShaderProgram& program, bool transparentOnes) const;

private:
    void Reserve(std::size_t instances);
    void UploadRange(const Instance* instances, std::size_t first, std::size_t count) const;

    std::vector<glm::vec3> corners_;
    std::vector<std::uint16_t> meshIndices_;
    GLuint vertexArray_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint instanceTexture_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace platform

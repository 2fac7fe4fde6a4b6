/*
 * Places shapes on the processor and draws runs of them with single indexed calls. Add turns the
 * unit mesh's corners into world-space vertices in a per-group array, Upload copies the groups one
 * after another into the vertex buffer, and Draw picks a run of neighbouring groups out of it.
 * Both sides work out positions from the counts in used_, so a frame goes Clear, Add, Upload,
 * Draw; an Add between Upload and Draw would shift the ranges away from what the buffer holds.
 */
#include "platform/RendererBatch.h"

#include <algorithm>
#include <cassert>

namespace platform {
namespace {

// Instances the buffers have room for from the start; Reserve at least doubles this when a frame
// needs more.
constexpr std::size_t kFirstCapacity = 1024;

// Clamping first keeps the cast within a byte, and the added half rounds to nearest: 0.5 gives
// 127.5 + 0.5 = 128, while 1.0 gives 255.5, cut to 255.
std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Records whichever buffer is bound to GL_ARRAY_BUFFER at the call, so the caller binds the right
// one first. With `normalized`, bytes 0 to 255 reach the shader as 0 to 1.
void SetAttribute(GLuint location, GLint size, GLenum type, bool normalized, std::size_t stride,
                  std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE,
                          static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
}

}  // namespace

RendererBatch::RendererBatch(const LowPolyMesh& mesh)
    : corners_(mesh.positions()), meshIndices_(mesh.indices()) {
    // InstancesBefore divides by the corner count.
    assert(!corners_.empty());
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &unitCornerBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    // The shaders' attribute locations: 0 position, 1 unit corner, 2 colour, 3 tile size.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    SetAttribute(0, 3, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, position));
    SetAttribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(Vertex), offsetof(Vertex, color));
    SetAttribute(3, 1, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, tileSize));
    glBindBuffer(GL_ARRAY_BUFFER, unitCornerBuffer_);
    SetAttribute(1, 3, GL_FLOAT, false, sizeof(glm::vec3), 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The attributes refer to buffer names, not to their storage, so Reserve can allocate now and
    // again later without setting them up anew.
    Reserve(kFirstCapacity);
}

RendererBatch::~RendererBatch() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &unitCornerBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void RendererBatch::Clear() {
    // Only the counts go back to zero; the arrays keep their size, so Add can overwrite old
    // vertices without allocating.
    used_.fill(0);
}

void RendererBatch::Add(Group group, const glm::mat4& model, const glm::vec4& color,
                        float tileSize) {
    const std::array<std::uint8_t, 4> channels{Channel(color.r), Channel(color.g), Channel(color.b),
                                               Channel(color.a)};
    // The columns of an affine matrix are its three axes and its origin. The bottom row is
    // ignored, so a projective matrix would be placed wrongly.
    const glm::vec3 x(model[0]);
    const glm::vec3 y(model[1]);
    const glm::vec3 z(model[2]);
    const glm::vec3 centre(model[3]);
    std::vector<Vertex>& vertices = groups_[group];
    std::size_t& used = used_[group];
    // The store only grows: the vertices are written over every frame.
    if (used + corners_.size() > vertices.size())
        vertices.resize(std::max(2 * vertices.size(), used + corners_.size()));
    // Taken only after the resize, which may move the array. With eight corners, the array grows
    // to 8, 16, then 32 vertices on the first, second and third Add.
    Vertex* out = vertices.data() + used;
    used += corners_.size();
    for (const glm::vec3& corner : corners_) {
        out->position = centre + x * corner.x + y * corner.y + z * corner.z;
        out->color = channels;
        out->tileSize = tileSize;
        ++out;
    }
}

std::size_t RendererBatch::instanceCount() const {
    return InstancesBefore(kGroupCount);
}

// Also the index of the group's first instance in the uploaded buffer. With eight corners and
// used_ at 24, 8 and 0, kFlat starts at instance 3 and kTransparent at 4; kGroupCount gives the
// total.
std::size_t RendererBatch::InstancesBefore(Group group) const {
    std::size_t vertices = 0;
    for (int i = 0; i < group; ++i)
        vertices += used_[static_cast<std::size_t>(i)];
    return vertices / corners_.size();
}

void RendererBatch::Reserve(std::size_t instances) {
    if (instances <= capacity_)
        return;
    // From 1024, a need for 1025 grows to 2048, and a need for 5000 to exactly 5000.
    capacity_ = std::max(instances, capacity_ * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(capacity_ * meshIndices_.size());
    std::vector<glm::vec3> unitCorners;
    unitCorners.reserve(capacity_ * corners_.size());
    for (std::size_t instance = 0; instance < capacity_; ++instance) {
        // Each copy's indices are shifted past the corners of the copies before it: with eight
        // corners, instance 2 starts at vertex 16. The sums are 32-bit because many copies outgrow
        // the mesh's 16-bit range.
        const auto first = static_cast<std::uint32_t>(instance * corners_.size());
        for (const std::uint16_t corner : meshIndices_)
            indices.push_back(first + corner);
        unitCorners.insert(unitCorners.end(), corners_.begin(), corners_.end());
    }
    // The index buffer binding belongs to the vertex array, so that must be bound first for Draw
    // to find the indices.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, unitCornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unitCorners.size() * sizeof(glm::vec3)),
                 unitCorners.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Allocates without filling, which discards earlier contents; Upload therefore reserves before
    // it writes.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(capacity_ * corners_.size() * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RendererBatch::Upload() {
    Reserve(instanceCount());
    // Written over in place: a fresh store every frame costs llvmpipe a new
    // allocation and its page faults, and it never holds on to vertices once drawn.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Counted in bytes. Groups are packed without gaps in enum order, the layout InstancesBefore
    // assumes.
    std::size_t offset = 0;
    for (std::size_t group = 0; group < kGroupCount; ++group) {
        const std::size_t size = used_[group] * sizeof(Vertex);
        if (size > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                            static_cast<GLsizeiptr>(size), groups_[group].data());
        }
        offset += size;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

std::size_t RendererBatch::TriangleCount(Group first, Group last) const {
    // `last` is included, hence the + 1; for kTransparent that reaches kGroupCount and so the end
    // of the buffer.
    const std::size_t instances =
        InstancesBefore(static_cast<Group>(last + 1)) - InstancesBefore(first);
    return instances * meshIndices_.size() / 3;
}

int RendererBatch::Draw(Group first, Group last) const {
    const std::size_t start = InstancesBefore(first);
    const std::size_t count = InstancesBefore(static_cast<Group>(last + 1)) - start;
    // Besides saving a call, this keeps `highest` from wrapping below zero when nothing was added.
    if (count == 0)
        return 0;
    glBindVertexArray(vertexArray_);
    const std::size_t perInstance = meshIndices_.size();
    // The range spares the driver a scan of the indices for it.
    const auto lowest = static_cast<GLuint>(start * corners_.size());
    // Inclusive. One instance at start 3, with 8 corners and 36 indices, covers vertices 24 to 31
    // and reads its indices from byte 3 * 36 * 4 = 432.
    const auto highest = static_cast<GLuint>((start + count) * corners_.size() - 1);
    glDrawRangeElements(GL_TRIANGLES, lowest, highest, static_cast<GLsizei>(count * perInstance),
                        GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(start * perInstance * sizeof(std::uint32_t)));
    return 1;
}

}  // namespace platform

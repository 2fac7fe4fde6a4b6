#include "platform/render/RendererBatch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <initializer_list>

#include <glm/geometric.hpp>

namespace platform {
namespace {

constexpr std::size_t kFirstCapacity = 1024;

std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Room for `more` entries after the `used` ones; the store only grows.
template <typename T>
T* Room(std::vector<T>& store, std::size_t used, std::size_t more) {
    if (used + more > store.size())
        store.resize(std::max(2 * store.size(), used + more));
    return store.data() + used;
}

void SetAttribute(GLuint location, GLint size, GLenum type, bool normalized, std::size_t stride,
                  std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE,
                          static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
}

}  // namespace

RendererBatch::RendererBatch(const LowPolyMesh& mesh)
    : corners_(mesh.positions()), meshIndices_(mesh.indices()) {
    assert(!corners_.empty());
    for (std::size_t i = 0; i < meshIndices_.size(); i += 3)
        AddToFaces(&meshIndices_[i]);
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    Reserve(kFirstCapacity);
}

RendererBatch::~RendererBatch() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &unitCornerBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void RendererBatch::AddToFaces(const std::uint16_t* triangle) {
    const glm::vec3& a = corners_[triangle[0]];
    const glm::vec3 normal = glm::cross(corners_[triangle[1]] - a, corners_[triangle[2]] - a);
    const float offset = glm::dot(normal, a);
    // The two halves of a quad, the usual pair, follow one another.
    if (!faces_.empty()) {
        Face& last = faces_.back();
        const float scale = glm::length(normal) / glm::length(last.normal);
        constexpr float kSamePlane = 1e-5f;
        if (last.cornerCount == 3 && glm::length(last.normal * scale - normal) < kSamePlane &&
            std::abs(last.offset * scale - offset) < kSamePlane) {
            std::copy(triangle, triangle + 3, last.corners.begin() + 3);
            last.cornerCount = kFaceCorners;
            return;
        }
    }
    Face face{normal, offset, 3, {}};
    std::copy(triangle, triangle + 3, face.corners.begin());
    // The unused half repeats the triangle, so a face is always written whole.
    std::copy(triangle, triangle + 3, face.corners.begin() + 3);
    faces_.push_back(face);
}

void RendererBatch::Clear(glm::vec3 eye, glm::vec3 towardsSun) {
    used_.fill(0);
    for (Indices& indices : cameraIndices_)
        indices.used = 0;
    for (Indices& indices : sunIndices_)
        indices.used = 0;
    eye_ = eye;
    towardsSun_ = towardsSun;
}

void RendererBatch::Add(Group group, const glm::mat4& model, const glm::vec4& color,
                        float tileSize) {
    const std::array<std::uint8_t, 4> channels{Channel(color.r), Channel(color.g), Channel(color.b),
                                               Channel(color.a)};
    const glm::vec3 x(model[0]);
    const glm::vec3 y(model[1]);
    const glm::vec3 z(model[2]);
    const glm::vec3 centre(model[3]);
    std::size_t& used = used_[group];
    const auto firstCorner = static_cast<std::uint32_t>(used);
    Vertex* out = Room(groups_[group], used, corners_.size());
    used += corners_.size();
    for (const glm::vec3& corner : corners_) {
        out->position = centre + x * corner.x + y * corner.y + z * corner.z;
        out->color = channels;
        out->tileSize = tileSize;
        ++out;
    }

    // Which side of a placed triangle a viewer sees, worked out on the unit
    // mesh: the rows of the adjugate of the model's turn and stretch carry
    // the viewer into the mesh's own coordinates scaled by the determinant,
    // which keeps the sign of the placed winding, mirrored models included,
    // with no division. The same sign decides OpenGL's culling.
    const glm::vec3 acrossX = glm::cross(y, z);
    const glm::vec3 acrossY = glm::cross(z, x);
    const glm::vec3 acrossZ = glm::cross(x, y);
    const float determinant = glm::dot(x, acrossX);
    auto intoMesh = [&](glm::vec3 v) {
        return glm::vec3(glm::dot(acrossX, v), glm::dot(acrossY, v), glm::dot(acrossZ, v));
    };
    const glm::vec3 eye = intoMesh(eye_ - centre);
    Indices& seen = cameraIndices_[group];
    std::uint32_t* seenOut = Room(seen.corners, seen.used, meshIndices_.size() + kFaceCorners);
    const std::uint32_t* const seenFirst = seenOut;
    const bool caster = Casts(group);
    const glm::vec3 sun = caster ? intoMesh(towardsSun_) : glm::vec3(0);
    Indices& lit = sunIndices_[group];
    std::uint32_t* sunOut =
        caster ? Room(lit.corners, lit.used, meshIndices_.size() + kFaceCorners) : nullptr;
    const std::uint32_t* const sunFirst = sunOut;
    // Every face is written and then kept or written over: which side a
    // viewer sees is a coin toss the processor cannot guess ahead.
    // (Straight from the face: staged in between, the corners cost a stall
    // reading back what was just stored.)
    auto write = [firstCorner](const Face& face, std::uint32_t* out) {
        for (std::size_t i = 0; i < kFaceCorners; ++i)
            out[i] = firstCorner + face.corners[i];
    };
    for (const Face& face : faces_) {
        write(face, seenOut);
        seenOut += glm::dot(face.normal, eye) > determinant * face.offset ? face.cornerCount : 0;
        if (caster) {
            write(face, sunOut);
            sunOut += glm::dot(face.normal, sun) < 0 ? face.cornerCount : 0;
        }
    }
    seen.used += static_cast<std::size_t>(seenOut - seenFirst);
    if (caster)
        lit.used += static_cast<std::size_t>(sunOut - sunFirst);
}

std::size_t RendererBatch::instanceCount() const {
    return InstancesBefore(kGroupCount);
}

std::size_t RendererBatch::InstancesBefore(Group group) const {
    std::size_t vertices = 0;
    for (int i = 0; i < group; ++i)
        vertices += used_[static_cast<std::size_t>(i)];
    return vertices / corners_.size();
}

void RendererBatch::Reserve(std::size_t instances) {
    if (instances <= capacity_)
        return;
    capacity_ = std::max(instances, capacity_ * 2);
    std::vector<glm::vec3> unitCorners;
    unitCorners.reserve(capacity_ * corners_.size());
    for (std::size_t instance = 0; instance < capacity_; ++instance)
        unitCorners.insert(unitCorners.end(), corners_.begin(), corners_.end());
    glBindBuffer(GL_ARRAY_BUFFER, unitCornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unitCorners.size() * sizeof(glm::vec3)),
                 unitCorners.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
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
    UploadIndices();
}

void RendererBatch::UploadIndices() {
    // A group's corners were counted from its own first; it follows the
    // groups before it in the vertex buffer.
    for (std::size_t group = 1; group < kGroupCount; ++group) {
        const auto first = static_cast<std::uint32_t>(InstancesBefore(static_cast<Group>(group)) *
                                                      corners_.size());
        for (Indices* indices : {&cameraIndices_[group], &sunIndices_[group]}) {
            for (std::size_t i = 0; i < indices->used; ++i)
                indices->corners[i] += first;
        }
    }
    glBindVertexArray(vertexArray_);
    const std::size_t total = IndicesBefore(kSunPass, kGroupCount);
    if (total > indexCapacity_) {
        indexCapacity_ = std::max(total, 2 * indexCapacity_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexCapacity_ * sizeof(std::uint32_t)), nullptr,
                     GL_STREAM_DRAW);
    }
    std::size_t offset = 0;
    auto upload = [&](const Indices& indices) {
        if (indices.used > 0) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER,
                            static_cast<GLintptr>(offset * sizeof(std::uint32_t)),
                            static_cast<GLsizeiptr>(indices.used * sizeof(std::uint32_t)),
                            indices.corners.data());
        }
        offset += indices.used;
    };
    for (const Indices& indices : cameraIndices_)
        upload(indices);
    for (const Indices& indices : sunIndices_)
        upload(indices);
    glBindVertexArray(0);
}

std::size_t RendererBatch::IndicesBefore(Pass pass, Group group) const {
    // All the camera's lists come first, then all the sun's.
    std::size_t before = 0;
    const int cameraGroups = pass == kCameraPass ? group : kGroupCount;
    for (int i = 0; i < cameraGroups; ++i)
        before += cameraIndices_[static_cast<std::size_t>(i)].used;
    const int sunGroups = pass == kSunPass ? group : 0;
    for (int i = 0; i < sunGroups; ++i)
        before += sunIndices_[static_cast<std::size_t>(i)].used;
    return before;
}

std::size_t RendererBatch::TriangleCount(Pass pass, Group first, Group last) const {
    return (IndicesBefore(pass, static_cast<Group>(last + 1)) - IndicesBefore(pass, first)) / 3;
}

int RendererBatch::Draw(Pass pass, Group first, Group last) const {
    const std::size_t start = IndicesBefore(pass, first);
    const std::size_t count = IndicesBefore(pass, static_cast<Group>(last + 1)) - start;
    if (count == 0)
        return 0;
    glBindVertexArray(vertexArray_);
    // The range spares the driver a scan of the indices for it.
    const auto lowest = static_cast<GLuint>(InstancesBefore(first) * corners_.size());
    const auto highest =
        static_cast<GLuint>(InstancesBefore(static_cast<Group>(last + 1)) * corners_.size() - 1);
    glDrawRangeElements(GL_TRIANGLES, lowest, highest, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(start * sizeof(std::uint32_t)));
    return 1;
}

}  // namespace platform

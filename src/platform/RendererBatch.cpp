#include "platform/RendererBatch.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/type_ptr.hpp>

namespace platform {
namespace {

constexpr std::size_t kTexelsPerInstance = 6;
// Instances per texture row; the shaders know it too.
constexpr std::size_t kInstancesPerRow = 256;
constexpr std::size_t kFirstCapacity = 1024;

}  // namespace

RendererBatch::RendererBatch(const LowPolyMesh& mesh)
    : corners_(mesh.positions()), meshIndices_(mesh.indices()) {
    assert(!corners_.empty() && corners_.size() <= kMaxCorners);
    // The shaders read no vertex attributes, but a core context draws only
    // with a vertex array bound.
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &indexBuffer_);
    glGenTextures(1, &instanceTexture_);
    glBindTexture(GL_TEXTURE_2D, instanceTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    Reserve(kFirstCapacity);
}

RendererBatch::~RendererBatch() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &instanceTexture_);
}

void RendererBatch::Clear() {
    opaque.clear();
    transparent.clear();
}

void RendererBatch::Reserve(std::size_t instances) {
    if (instances <= capacity_)
        return;
    capacity_ = std::max(instances, capacity_ * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(capacity_ * meshIndices_.size());
    for (std::size_t instance = 0; instance < capacity_; ++instance) {
        const auto first = static_cast<std::uint32_t>(instance * corners_.size());
        for (const std::uint16_t corner : meshIndices_)
            indices.push_back(first + corner);
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);

    const std::size_t rows = (capacity_ + kInstancesPerRow - 1) / kInstancesPerRow;
    glBindTexture(GL_TEXTURE_2D, instanceTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F,
                 static_cast<GLsizei>(kInstancesPerRow * kTexelsPerInstance),
                 static_cast<GLsizei>(rows), 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void RendererBatch::Upload() {
    Reserve(opaque.size() + transparent.size());
    glBindTexture(GL_TEXTURE_2D, instanceTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    UploadRange(opaque.data(), 0, opaque.size());
    UploadRange(transparent.data(), opaque.size(), transparent.size());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Instances `first`.. onwards lie row after row: a part row to fill up the
// row `first` falls in, whole rows, and what is left.
void RendererBatch::UploadRange(const Instance* instances, std::size_t first,
                                std::size_t count) const {
    while (count > 0) {
        const std::size_t column = first % kInstancesPerRow;
        const std::size_t run = std::min(count, kInstancesPerRow - column);
        const std::size_t rows =
            column == 0 ? std::max<std::size_t>(count / kInstancesPerRow, 1) : 1;
        const std::size_t width = rows > 1 ? kInstancesPerRow : run;
        glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(column * kTexelsPerInstance),
                        static_cast<GLint>(first / kInstancesPerRow),
                        static_cast<GLsizei>(width * kTexelsPerInstance),
                        static_cast<GLsizei>(rows), GL_RGBA, GL_FLOAT, instances);
        const std::size_t sent = width * rows;
        instances += sent;
        first += sent;
        count -= sent;
    }
}

int RendererBatch::Draw(const ShaderProgram& program, bool transparentOnes) const {
    const std::size_t first = transparentOnes ? opaque.size() : 0;
    const std::size_t count = transparentOnes ? transparent.size() : opaque.size();
    if (count == 0)
        return 0;
    glActiveTexture(GL_TEXTURE0 + kInstanceUnit);
    glBindTexture(GL_TEXTURE_2D, instanceTexture_);
    glUniform1i(program.Uniform("uInstances"), kInstanceUnit);
    glUniform3fv(program.Uniform("uCorners"), static_cast<GLsizei>(corners_.size()),
                 glm::value_ptr(corners_.front()));
    glUniform1i(program.Uniform("uCornerCount"), static_cast<GLint>(corners_.size()));
    glBindVertexArray(vertexArray_);
    const std::size_t perInstance = meshIndices_.size();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * perInstance), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * perInstance * sizeof(std::uint32_t)));
    return 1;
}

}  // namespace platform

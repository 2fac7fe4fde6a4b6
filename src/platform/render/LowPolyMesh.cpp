/*
 * Builds the unit box, sphere, cylinder and disc out of triangles that share corners. The shape
 * functions only compute points and pass them on as quads or triangles. Each triangle is then
 * dropped if it has no area, turned to face outwards, and stored as three indices after its
 * corners are matched against those already present. Shape code therefore need not care about
 * winding or duplicate points.
 */
#include "platform/render/LowPolyMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace platform {
namespace {

// The point `radius` from the y axis at height `y`, `step` of `steps` of a turn around it.
glm::vec3 Around(int step, int steps, float y, float radius) {
    // A step equal to `steps` comes back to the start of the turn, so loops may ask for `segment +
    // 1` without wrapping it.
    const float angle = glm::two_pi<float>() * static_cast<float>(step) / static_cast<float>(steps);
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

void LowPolyMesh::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // The sum points from the origin towards the triangle's middle; only its direction matters, so
    // it is not divided by three.
    AddTriangle(a, b, c, a + b + c);
}

void LowPolyMesh::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) {
    // The length of this cross product is twice the triangle's area.
    const glm::vec3 normal = glm::cross(b - a, c - a);
    // Triangles squeezed to nothing at a pole add no surface.
    if (glm::length(normal) < 1e-7f)
        return;
    // Swapping two corners reverses the winding and keeps the same surface.
    if (glm::dot(normal, outward) < 0)
        std::swap(b, c);
    indices_.push_back(Corner(a));
    indices_.push_back(Corner(b));
    indices_.push_back(Corner(c));
}

std::uint16_t LowPolyMesh::Corner(glm::vec3 position) {
    // A full turn lands a rounding error away from where it started; such
    // corners are one. The meshes are small, so a plain search does.
    constexpr float kSameCorner = 1e-5f;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (glm::length(positions_[i] - position) < kSameCorner)
            return static_cast<std::uint16_t>(i);
    }
    positions_.push_back(position);
    // Indices are 16 bits wide, so a mesh may hold at most 65536 corners.
    return static_cast<std::uint16_t>(positions_.size() - 1);
}

void LowPolyMesh::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // The corners must be given in order around the rim, since the quad is split along the
    // diagonal from a to c.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

LowPolyMesh LowPolyMesh::Box() {
    LowPolyMesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-0.5f, 0.5f}) {
            // The other two axes follow in a cycle: for axis 1 they are 2 and 0. The six faces
            // share eight corners.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 corners[4];
            const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
            const float vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = side;
                corners[i][u] = us[i];
                corners[i][v] = vs[i];
            }
            mesh.AddQuad(corners[0], corners[1], corners[2], corners[3]);
        }
    }
    return mesh;
}

LowPolyMesh LowPolyMesh::Sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    LowPolyMesh mesh;
    auto point = [&](int segment, int ring) {
        // Ring 0 is the top pole and the last ring the bottom one; with 4 rings, ring 2 lies on
        // the equator.
        const float polar = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        return Around(segment, segments, 0.5f * std::cos(polar), 0.5f * std::sin(polar));
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // In the first and last rows one edge of the quad shrinks to the pole, so one of its
            // two triangles is dropped. With 8 segments and 4 rings, 64 triangles become 48.
            mesh.AddQuad(point(segment, ring), point(segment + 1, ring),
                         point(segment + 1, ring + 1), point(segment, ring + 1));
        }
    }
    return mesh;
}

LowPolyMesh LowPolyMesh::Cylinder(int segments) {
    segments = std::max(segments, 3);
    LowPolyMesh mesh;
    const glm::vec3 top{0, 0.5f, 0};
    const glm::vec3 bottom{0, -0.5f, 0};
    for (int segment = 0; segment < segments; ++segment) {
        const glm::vec3 a = Around(segment, segments, -0.5f, 0.5f);
        const glm::vec3 b = Around(segment + 1, segments, -0.5f, 0.5f);
        const glm::vec3 c = Around(segment + 1, segments, 0.5f, 0.5f);
        const glm::vec3 d = Around(segment, segments, 0.5f, 0.5f);
        // Each segment adds a side quad and one slice of each cap, so 8 segments make 32
        // triangles.
        mesh.AddQuad(a, b, c, d);
        mesh.AddTriangle(top, d, c);
        mesh.AddTriangle(bottom, a, b);
    }
    return mesh;
}

LowPolyMesh LowPolyMesh::Disc(int segments) {
    segments = std::max(segments, 3);
    LowPolyMesh mesh;
    // A fan from one rim corner: two triangles fewer than one from the middle.
    const glm::vec3 first = Around(0, segments, 0, 0.5f);
    for (int segment = 1; segment + 1 < segments; ++segment) {
        // The facing is given outright because the corners all have y = 0: their sum lies in the
        // disc's plane and could not tell up from down. Eight segments make six triangles.
        mesh.AddTriangle(first, Around(segment, segments, 0, 0.5f),
                         Around(segment + 1, segments, 0, 0.5f), {0, 1, 0});
    }
    return mesh;
}

}  // namespace platform

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/render/LowPolyMesh.h"

namespace {

struct MeshCase {
    const char* name;
    platform::LowPolyMesh mesh;
    std::size_t corners;
    float minimumVolume;
    float maximumVolume;
};

// Every shape is a closed unit solid: triangles wind counter-clockwise around
// their outward side, corners are shared, it fills the unit cube's extent,
// and its volume (by the divergence theorem, which a hole or a flipped face
// would spoil) is that of the solid it stands for, a little less for the
// faceted ones.
TEST(LowPolyMeshTest, ShapesAreClosedOutwardUnitSolids) {
    const MeshCase cases[] = {
        {"box", platform::LowPolyMesh::Box(), 8, 0.999f, 1.001f},
        {"sphere", platform::LowPolyMesh::Sphere(12, 8), 2 + 12 * 7, 0.45f, glm::pi<float>() / 6},
        {"cylinder", platform::LowPolyMesh::Cylinder(12), 2 + 12 * 2, 0.7f, glm::pi<float>() / 4},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& positions = c.mesh.positions();
        const auto& indices = c.mesh.indices();
        EXPECT_EQ(positions.size(), c.corners);
        ASSERT_FALSE(indices.empty());
        ASSERT_EQ(indices.size() % 3, 0u);
        glm::vec3 low(1e9f);
        glm::vec3 high(-1e9f);
        float volume = 0;
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            ASSERT_LT(std::max({indices[i], indices[i + 1], indices[i + 2]}), positions.size());
            const glm::vec3 a = positions[indices[i]];
            const glm::vec3 b = positions[indices[i + 1]];
            const glm::vec3 d = positions[indices[i + 2]];
            EXPECT_GT(glm::dot(glm::cross(b - a, d - a), a + b + d), 0);
            volume += glm::dot(a, glm::cross(b, d)) / 6;
            low = glm::min(low, glm::min(a, glm::min(b, d)));
            high = glm::max(high, glm::max(a, glm::max(b, d)));
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], -0.5f, 1e-5f);
            EXPECT_NEAR(high[axis], 0.5f, 1e-5f);
        }
        EXPECT_GE(volume, c.minimumVolume);
        EXPECT_LE(volume, c.maximumVolume);
    }
}

// The disc under a figure: flat on y = 0, every triangle facing up (so it
// survives back-face culling seen from above), its rim on the unit circle and
// no overlaps (the triangles' areas add up to the polygon's, not more).
TEST(LowPolyMeshTest, DiscIsAFlatUpwardPolygonOfItsRimCorners) {
    const platform::LowPolyMesh disc = platform::LowPolyMesh::Disc(8);
    const auto& positions = disc.positions();
    const auto& indices = disc.indices();
    EXPECT_EQ(positions.size(), 8u);
    ASSERT_EQ(indices.size(), 3u * 6u);
    for (const glm::vec3& corner : positions) {
        EXPECT_NEAR(corner.y, 0, 1e-6f);
        EXPECT_NEAR(glm::length(corner), 0.5f, 1e-5f);
    }
    float area = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const glm::vec3 a = positions[indices[i]];
        const glm::vec3 b = positions[indices[i + 1]];
        const glm::vec3 c = positions[indices[i + 2]];
        const glm::vec3 normal = glm::cross(b - a, c - a);
        EXPECT_GT(normal.y, 0) << "triangle " << i / 3 << " faces down";
        area += normal.y / 2;
    }
    // An octagon in a circle of radius 0.5: 8 triangles of 0.5 * 0.25 * sin(45 degrees).
    EXPECT_NEAR(area, 2 * std::sqrt(2.0f) * 0.25f, 1e-4f);
}

}  // namespace

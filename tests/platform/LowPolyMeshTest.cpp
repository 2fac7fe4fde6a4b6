#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/LowPolyMesh.h"

namespace {

struct MeshCase {
    const char* name;
    platform::LowPolyMesh mesh;
    float minimumVolume;
    float maximumVolume;
};

// Every shape is a closed unit solid: triangles wind counter-clockwise around
// outward face normals, it fills the unit cube's extent, and its volume (by
// the divergence theorem, which a hole or a flipped face would spoil) is that
// of the solid it stands for, a little less for the faceted ones.
TEST(LowPolyMeshTest, ShapesAreClosedOutwardUnitSolids) {
    const MeshCase cases[] = {
        {"box", platform::LowPolyMesh::Box(), 0.999f, 1.001f},
        {"sphere", platform::LowPolyMesh::Sphere(12, 8), 0.45f, glm::pi<float>() / 6},
        {"cylinder", platform::LowPolyMesh::Cylinder(12), 0.7f, glm::pi<float>() / 4},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& vertices = c.mesh.vertices();
        ASSERT_FALSE(vertices.empty());
        ASSERT_EQ(vertices.size() % 3, 0u);
        glm::vec3 low(1e9f);
        glm::vec3 high(-1e9f);
        float volume = 0;
        for (std::size_t i = 0; i < vertices.size(); i += 3) {
            const glm::vec3 a = vertices[i].position;
            const glm::vec3 b = vertices[i + 1].position;
            const glm::vec3 c3 = vertices[i + 2].position;
            const glm::vec3 winding = glm::normalize(glm::cross(b - a, c3 - a));
            EXPECT_NEAR(glm::dot(winding, vertices[i].normal), 1, 1e-4f);
            EXPECT_GT(glm::dot(vertices[i].normal, a + b + c3), 0);
            volume += glm::dot(a, glm::cross(b, c3)) / 6;
            low = glm::min(low, glm::min(a, glm::min(b, c3)));
            high = glm::max(high, glm::max(a, glm::max(b, c3)));
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], -0.5f, 1e-5f);
            EXPECT_NEAR(high[axis], 0.5f, 1e-5f);
        }
        EXPECT_GE(volume, c.minimumVolume);
        EXPECT_LE(volume, c.maximumVolume);
    }
}

}  // namespace

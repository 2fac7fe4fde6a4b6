#pragma once
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

/// A unit shape centred on the origin as a flat-shaded triangle list: every
/// triangle carries its own face normal, which gives the faceted low-poly look.
/// Triangles wind counter-clockwise around their outward normal.
class LowPolyMesh {
  public:
    /// A cube from -0.5 to 0.5.
    static LowPolyMesh Box();
    /// A sphere of diameter 1; `segments` around (at least 3), `rings` from pole to pole (at least
    /// 2).
    static LowPolyMesh Sphere(int segments, int rings);
    /// An upright cylinder of diameter 1 and height 1; `segments` around (at least 3).
    static LowPolyMesh Cylinder(int segments);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }

  private:
    // Every shape here is convex around the origin, so a triangle's outward
    // side is the one facing away from the centre; the winding follows from it.
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);

    std::vector<MeshVertex> vertices_;
};

}  // namespace platform

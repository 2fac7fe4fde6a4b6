#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

/// A unit shape centred on the origin as an indexed triangle list with
/// shared corners. It carries no normals: the renderer shades every triangle
/// flat from its own plane, which gives the faceted low-poly look and keeps
/// the corner count (the vertex work) low. Triangles wind counter-clockwise
/// around their outward side.
class LowPolyMesh {
public:
    /// A cube from -0.5 to 0.5.
    static LowPolyMesh Box();
    /// A sphere of diameter 1; `segments` around (at least 3), `rings` from pole to pole (at least
    /// 2).
    static LowPolyMesh Sphere(int segments, int rings);
    /// An upright cylinder of diameter 1 and height 1; `segments` around (at least 3).
    static LowPolyMesh Cylinder(int segments);
    /// A flat disc of diameter 1 lying in the plane y = 0 and facing up, its
    /// rim `segments` corners (at least 3) and nothing in the middle.
    static LowPolyMesh Disc(int segments);

    const std::vector<glm::vec3>& positions() const { return positions_; }
    /// Three per triangle, into `positions()`.
    const std::vector<std::uint16_t>& indices() const { return indices_; }

private:
    // Every solid here is convex around the origin, so a triangle's outward
    // side is the one facing away from the centre; the winding follows from
    // it. A flat shape says which way it faces.
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward);
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
    std::uint16_t Corner(glm::vec3 position);

    std::vector<glm::vec3> positions_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace platform

#pragma once
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

namespace nav {

/// The answer to one path search.
struct PathAnswer {
    /// No path: a point with no walkable spot near it, or a target that cannot
    /// be reached from the start. An error answer has no points and length 0.
    bool error = false;
    /// Corners of the shortest walk, from the start's spot on the mesh to the
    /// target's spot on the mesh.
    std::vector<glm::vec3> points;
    /// Sum of the distances between successive points.
    float totalLength = 0;
    /// The start point given to the search, as given.
    glm::vec3 start{0};
};

using PathCallback = std::function<void(const PathAnswer&)>;

}  // namespace nav

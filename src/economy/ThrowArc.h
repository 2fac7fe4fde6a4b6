#pragma once
#include <glm/vec3.hpp>

namespace shopfloor {

/// The flight of a thrown object at progress `t`: a straight line from
/// `start` to `end` (t clamped to 0..1), lifted by a parabola that is 0 at
/// both ends and `height` at t = 0.5 (evaluated on the unclamped t).
glm::vec3 Throw(const glm::vec3& start, const glm::vec3& end, float height, float t);

}  // namespace shopfloor

#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::math {

/// The rotation of Euler angles in degrees: z first, then x, then y.
glm::quat FromEuler(const glm::vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of the same convention.
glm::vec3 ToEuler(const glm::quat& rotation);
/// The rotation whose forward (+z) axis points along `forward`, `up` as close as possible.
/// A zero `forward` gives no rotation.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
/// `v` scaled to length 1; the zero vector when `v` is shorter than 0.00001.
glm::vec3 Normalized(const glm::vec3& v);

}  // namespace engine::math

#include "engine/MathUtil.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace engine::math {
namespace {

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    // fmod can round a tiny negative angle up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat FromEuler(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 ToEuler(const glm::quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
            WrapDegrees(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = Normalized(forward);
    if (f == glm::vec3(0))
        return glm::quat(1, 0, 0, 0);
    glm::vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < 1e-10f) {
        // Forward along up: any right axis will do.
        right = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::dot(right, right) < 1e-10f)
            right = glm::vec3(1, 0, 0);
    }
    right = glm::normalize(right);
    glm::mat3 basis;
    basis[0] = right;
    basis[1] = glm::cross(f, right);
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length < 0.00001f ? glm::vec3(0) : v / length;
}

}  // namespace engine::math

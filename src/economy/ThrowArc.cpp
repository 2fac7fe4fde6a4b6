/*
 * Computes a thrown object's position from progress alone, keeping nothing between calls.
 */
#include "economy/ThrowArc.h"

#include <algorithm>

namespace shopfloor {
namespace {

float Parabola(float height, float x) {
    // With height 2 and x = 0.5 this is 4 * (1 - 0.5) = 2, the peak.
    return 4 * (height * x - (height * x) * x);
}

}  // namespace

glm::vec3 Throw(const glm::vec3& start, const glm::vec3& end, float height, float t) {
    const float along = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 line = start + (end - start) * along;
    return {line.x, line.y + Parabola(height, t), line.z};
}

}  // namespace shopfloor

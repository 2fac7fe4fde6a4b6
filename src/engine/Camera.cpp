/*
 * Works out the view position and screen projection afresh from the object's transform on each
 * call.
 */
#include "engine/Camera.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

glm::vec3 Camera::viewPosition() const {
    const CameraOffset* offset = GetComponent<CameraOffset>();
    const glm::vec3 position = transform().position();
    // The offset is rotated into world axes first, so it turns with the camera.
    return offset ? position + transform().rotation() * offset->m_Offset : position;
}

glm::vec3 Camera::right() const {
    return transform().right();
}
glm::vec3 Camera::forward() const {
    return transform().forward();
}
glm::vec3 Camera::up() const {
    return transform().up();
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    // The inverse rotation expresses the point in camera axes, with z as depth.
    const glm::vec3 view = glm::inverse(transform().rotation()) * (world - viewPosition());
    const glm::vec2 screen = scene().screenSize;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the camera has no projection; keep it finite.
    const float depth = std::abs(view.z) < 1e-6f ? 1e-6f : view.z;
    const float ndcX = view.x / (depth * tanHalf * aspect);
    const float ndcY = view.y / (depth * tanHalf);
    // A point straight ahead has ndcX 0 and lands at 0.5 * 1280 = 640 on a 1280-wide screen.
    // Behind the camera x and y come out mirrored, and only a negative z reveals it.
    return {(ndcX * 0.5f + 0.5f) * screen.x, (ndcY * 0.5f + 0.5f) * screen.y, view.z};
}

}  // namespace engine

#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

/// A perspective camera looking along its object's forward axis.
class Camera final : public Component {
public:
    Camera() : Component(DataOnly{}) {}
    /// Vertical field of view in degrees.
    float fieldOfView = 40;
    float nearClip = 0.3f;
    float farClip = 500;
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1};

    /// Where the camera sees from: its position moved by a `CameraOffset`
    /// on the same object, in the camera's own axes.
    glm::vec3 viewPosition() const;
    glm::vec3 right() const;
    glm::vec3 forward() const;
    glm::vec3 up() const;

    /// The pixel of the scene's viewport that shows `world` (origin bottom-left);
    /// z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

/// A virtual-camera offset: moves the view of the camera on its object.
class CameraOffset final : public Component {
public:
    CameraOffset() : Component(DataOnly{}) {}
    glm::vec3 m_Offset{0};
};

}  // namespace engine

#pragma once
#include <glm/vec3.hpp>

#include "physics/PhysicsCollider.h"

namespace physics {

struct CapsuleColliderSettings {
    glm::vec3 center{0};
    /// [Limits: radius >= 0]
    float radius = 0.5f;
    /// End to end, caps included. [Limits: height >= 0; below 2 × radius it is a sphere]
    float height = 2;
    bool isTrigger = false;
};

/// A capsule standing along its object's y axis: the height follows the
/// object's world y scale, the radius the larger of its x and z scales.
class CapsuleCollider : public PhysicsCollider {
public:
    explicit CapsuleCollider(const CapsuleColliderSettings& settings = {});

    /// [Limits: radius >= 0]
    float radius = 0.5f;
    /// End to end, caps included. [Limits: height >= 0; below 2 × radius it is a sphere]
    float height = 2;

private:
    ShapeDesc Describe() const override;
};

}  // namespace physics

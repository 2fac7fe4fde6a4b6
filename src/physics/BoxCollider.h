#pragma once
#include <glm/vec3.hpp>

#include "physics/PhysicsCollider.h"

namespace physics {

struct BoxColliderSettings {
    glm::vec3 center{0};
    /// Edge lengths. [Limits: each >= 0]
    glm::vec3 size{1};
    bool isTrigger = false;
};

/// A box aligned with its object's axes, scaled by the object's world scale.
class BoxCollider : public PhysicsCollider {
public:
    explicit BoxCollider(const BoxColliderSettings& settings = {});

    /// Edge lengths in the object's local space. [Limits: each >= 0]
    glm::vec3 size{1};

private:
    ShapeDesc Describe() const override;
};

}  // namespace physics

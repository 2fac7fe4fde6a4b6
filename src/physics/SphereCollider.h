#pragma once
#include <glm/vec3.hpp>

#include "physics/PhysicsCollider.h"

namespace physics {

struct SphereColliderSettings {
    glm::vec3 center{0};
    /// [Limits: radius >= 0]
    float radius = 0.5f;
    bool isTrigger = false;
};

/// A sphere; its radius grows with the largest axis of its object's world scale.
class SphereCollider : public PhysicsCollider {
public:
    explicit SphereCollider(const SphereColliderSettings& settings = {});

    /// [Limits: radius >= 0]
    float radius = 0.5f;

private:
    ShapeDesc Describe() const override;
};

}  // namespace physics

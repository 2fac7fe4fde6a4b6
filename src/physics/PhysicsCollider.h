#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/Collider.h"

namespace physics {

class PhysicsWorld;

enum class ShapeKind { Box, Sphere, Capsule };

/// A collider's shape in its object's local space, before the object's scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    /// Box: edge lengths. Sphere: radius in x. Capsule: radius in x, height in y.
    glm::vec3 size{1};
};

/// What the box, sphere and capsule colliders share: each registers with its
/// scene's PhysicsWorld when created, takes part in it while active and
/// enabled, and leaves it when switched off, deactivated or destroyed, which
/// ends its trigger contacts at once.
class PhysicsCollider : public engine::Collider {
public:
    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    virtual ShapeDesc Describe() const = 0;

    PhysicsWorld* world_ = nullptr;
    // The collider's creation number in its world; 0 while not registered.
    std::uint64_t order_ = 0;
};

}  // namespace physics

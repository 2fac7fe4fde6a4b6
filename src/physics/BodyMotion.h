#pragma once
// Internal to src/physics: how a dynamic body moves through the world.
#include <glm/vec3.hpp>

class btCollisionWorld;

namespace physics {

struct BodyRecord;

/// Moves the dynamic body `body` by `displacement`: first out of any solid
/// collider its own solid colliders overlap, then along the displacement,
/// sliding along what it runs into. The part of `velocity` that runs into a
/// surface hit is removed. The body's colliders are placed in the Bullet
/// world where they end; returns how far the body went.
glm::vec3 MoveDynamicBody(btCollisionWorld& world, BodyRecord& body, const glm::vec3& displacement,
                          glm::vec3& velocity);

}  // namespace physics

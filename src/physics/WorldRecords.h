#pragma once
// Internal to src/physics: what the world keeps about each collider and body.
// Bullet types are only named here, never defined, so this header stays
// free of Bullet.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "physics/PhysicsCollider.h"

class btCollisionObject;
class btConvexShape;

namespace physics {

class Rigidbody;
struct BodyRecord;

/// A collider's world placement: its object's, with the collider's centre applied.
struct Placement {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

struct ColliderRecord {
    ColliderRecord();
    ~ColliderRecord();
    ColliderRecord(const ColliderRecord&) = delete;
    ColliderRecord& operator=(const ColliderRecord&) = delete;

    PhysicsCollider* collider = nullptr;
    std::uint64_t order = 0;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexShape> shape;
    /// The shape's kind and world-scaled size as last built.
    ShapeDesc built{ShapeKind::Box, glm::vec3(-1)};
    /// The placement last given to Bullet.
    Placement placed;
    /// A transform above the collider's object as last seen: its handle
    /// (index and generation) and its placement count.
    struct Ancestor {
        std::uint64_t id = 0;
        std::uint64_t placementVersion = 0;
    };
    /// The transforms above the collider's object, nearest first: another
    /// one means the body may be another.
    std::vector<Ancestor> ancestry;
    /// The placement count of the collider's own transform, and the centre
    /// and shape the collider described, when it was last placed: while they
    /// and the ancestors' counts stay the same, so does the placement.
    std::uint64_t placementVersion = 0;
    glm::vec3 center{0};
    ShapeDesc described{ShapeKind::Box, glm::vec3(-1)};
    BodyRecord* body = nullptr;
    /// In the Bullet world (active and enabled).
    bool live = false;
    /// isTrigger as of the last step (or switching on).
    bool trigger = false;
    /// The object's layer as of the last step (or switching on).
    int layer = 0;
    /// The last placement asked for was not a finite one (and was logged).
    bool placementRefused = false;
};

struct BodyRecord {
    Rigidbody* body = nullptr;
    std::uint64_t order = 0;
    /// Live colliders that move with the body, in creation order.
    std::vector<ColliderRecord*> colliders;
};

/// The record behind a Bullet object, or null for objects not ours.
ColliderRecord* RecordOf(const btCollisionObject* object);

/// Whether `record` stops a dynamic body `mover` (solid, live, not its own).
inline bool Blocks(const ColliderRecord& record, const BodyRecord* mover) {
    return record.live && !record.trigger && (record.body == nullptr || record.body != mover);
}

}  // namespace physics

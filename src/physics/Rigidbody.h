#pragma once
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace physics {

class PhysicsWorld;

struct RigidbodySettings {
    /// Kinematic bodies go where they are put; nothing blocks them and gravity
    /// does not pull them. Dynamic bodies are stopped by solid colliders.
    bool isKinematic = false;
    /// Dynamic bodies only: the world's gravity adds to `velocity`.
    bool useGravity = true;
};

/// A body that moves its object as one piece with every collider on it and
/// below it (down to a child with a body of its own). Physics never turns a
/// body: its rotation is its transform's.
///
/// Each physics step a dynamic body is first pushed out of any solid collider
/// it overlaps (one put on it, a kinematic body walking into it), then moves
/// by the pending `MovePosition` request plus `velocity` × step, sliding along
/// the solid colliders in its way; the part of `velocity` that runs into a
/// surface is removed. A kinematic body is put at the requested position and
/// `velocity` is ignored. Colliders of a body (and, where the body is on an
/// ancestor, the body's object too) take part in trigger contacts. A
/// switched-off body does not move, and its colliders belong to the next
/// body above, if any.
class Rigidbody : public engine::Component {
public:
    explicit Rigidbody(const RigidbodySettings& settings = {});

    bool isKinematic = false;
    bool useGravity = true;
    /// World units per second; set it to zero to stop a falling or drifting body.
    glm::vec3 velocity{0};

    /// Asks for the body to be at the world position `target` after the next
    /// physics step (a dynamic body gets as far as the solid colliders let
    /// it). A later call before that step replaces the target.
    void MovePosition(const glm::vec3& target);

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    std::uint64_t order_ = 0;
    std::optional<glm::vec3> pendingMove_;
};

}  // namespace physics

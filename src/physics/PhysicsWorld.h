#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/Collider.h"
#include "engine/Ref.h"
#include "engine/SceneSystem.h"

namespace physics {

class PhysicsCollider;
class Rigidbody;

/// Object layers as bits: bit n stands for layer n.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

/// The bit of `layer` in a LayerMask; no bit for a layer outside 0–31.
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? LayerMask{1} << layer : LayerMask{0};
}

struct RaycastHit {
    glm::vec3 point{0};
    /// The surface normal at `point`, of length 1.
    glm::vec3 normal{0};
    /// From the ray's origin to `point`.
    float distance = 0;
    engine::Ref<engine::Collider> collider;
};

/// The scene's collision world over Bullet. Colliders and bodies create it on
/// first use through `scene.System<PhysicsWorld>()`.
///
/// Each physics step, in this order: kinematic bodies go to their requested
/// positions; every collider takes its object's world placement and scale;
/// dynamic bodies move and slide, in creation order; then trigger events.
///
/// Trigger events: a pair of colliders is in contact while their shapes
/// overlap, at least one of them is a trigger, at least one has a rigid body
/// (a Rigidbody on the collider's object or its nearest ancestor that has
/// one), and they do not belong to the same body. Trigger–trigger pairs
/// count. OnTriggerEnter comes in the step the contact begins, OnTriggerStay
/// in every later step while it lasts, OnTriggerExit in the step it ends, or
/// at once when one of the two colliders is switched off, deactivated or
/// destroyed. Each event goes to every active and enabled component of both
/// colliders' objects (and of a body's object above a collider), each told of
/// the other collider, which may be one being destroyed: use it only during
/// the call. Within a step the pairs come in the creation order of their
/// colliders (earlier collider first), and within a pair the earlier
/// collider's side is told first. A scene being torn down still sends the
/// Exit events of its contacts, to objects not yet destroyed. Pairs of
/// layers told to ignore each other (IgnoreLayerContacts) make no contact:
/// a crowd of trigger figures that nothing listens to among themselves
/// costs no overlap tests.
class PhysicsWorld : public engine::SceneSystem {
public:
    explicit PhysicsWorld(engine::Scene& scene);
    ~PhysicsWorld() override;

    /// World units per second squared, for dynamic bodies that use gravity.
    glm::vec3 gravity{0, -9.81f, 0};

    void FixedStep(float dt) override;

    /// Colliders on layer `a` and colliders on layer `b` raise no trigger
    /// events with each other while `ignore` holds (a layer may ignore
    /// itself). Contacts already begun end at the next step, with Exit.
    /// Blocking is not affected. Layers outside 0–31 are refused with one log line.
    void IgnoreLayerContacts(int a, int b, bool ignore = true);

    /// The closest solid collider on a layer of `layerMask` along the ray,
    /// at most `maxDistance` from `origin`. Triggers, switched-off colliders
    /// and colliders whose shape holds the origin (or touches it) are not
    /// hit. Colliders are seen where the last physics step (or their
    /// switching on) placed them. None, with one log line, for a zero or
    /// invalid direction, an invalid origin or a distance of 0 or less.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance, LayerMask layerMask = kAllLayers) const;

private:
    friend class PhysicsCollider;
    friend class Rigidbody;
    struct Impl;

    void AddCollider(PhysicsCollider& collider);
    void SetColliderLive(PhysicsCollider& collider, bool live);
    void RemoveCollider(PhysicsCollider& collider);
    void AddBody(Rigidbody& body);
    void BodyChanged();
    void RemoveBody(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace physics

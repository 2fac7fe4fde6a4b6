/*
 * Passes lifecycle calls on to the world that Awake looks up, so Awake must run first.
 */
#include "physics/PhysicsCollider.h"

#include "engine/Scene.h"
#include "physics/PhysicsWorld.h"

namespace physics {

void PhysicsCollider::Awake() {
    world_ = &scene().System<PhysicsWorld>();
    world_->AddCollider(*this);
}

void PhysicsCollider::OnEnable() {
    world_->SetColliderLive(*this, true);
}

void PhysicsCollider::OnDisable() {
    world_->SetColliderLive(*this, false);
}

void PhysicsCollider::OnDestroy() {
    // Switches a still live collider off before erasing its record.
    world_->RemoveCollider(*this);
}

}  // namespace physics

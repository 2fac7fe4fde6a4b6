/*
 * Keeps a body's settings and move request and leaves the moving to the physics world, which
 * learns of the body in Awake and forgets it in OnDestroy. Awake has to run before the other
 * hooks, because they use world_ without a check.
 */
#include "physics/Rigidbody.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "physics/PhysicsWorld.h"

namespace physics {

// The physics world moves bodies in its step: a body has no frame hooks of its own.
Rigidbody::Rigidbody(const RigidbodySettings& settings)
    : Component(DataOnly{}), isKinematic(settings.isKinematic), useGravity(settings.useGravity) {}

void Rigidbody::MovePosition(const glm::vec3& target) {
    // One NaN or infinite coordinate refuses the whole target; a request stored earlier stays
    // pending.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        engine::Log::Warning(
            "PHYSICS: body '{}' was asked to move to an invalid position; "
            "it stays",
            gameObject().name);
        return;
    }
    pendingMove_ = target;
}

void Rigidbody::Awake() {
    world_ = &scene().System<PhysicsWorld>();
    world_->AddBody(*this);
}

void Rigidbody::OnEnable() {
    world_->BodyChanged();
}

void Rigidbody::OnDisable() {
    world_->BodyChanged();
}

void Rigidbody::OnDestroy() {
    world_->RemoveBody(*this);
}

}  // namespace physics

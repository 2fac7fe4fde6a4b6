/*
 * Describes a capsule by its current radius and full height, unscaled.
 */
#include "physics/CapsuleCollider.h"

namespace physics {

CapsuleCollider::CapsuleCollider(const CapsuleColliderSettings& settings)
    : radius(settings.radius), height(settings.height) {
    center = settings.center;
    isTrigger = settings.isTrigger;
}

ShapeDesc CapsuleCollider::Describe() const {
    // MakeShape takes off both caps: height 2, radius 0.5 leaves 1 straight.
    return {ShapeKind::Capsule, {radius, height, 0}};
}

}  // namespace physics

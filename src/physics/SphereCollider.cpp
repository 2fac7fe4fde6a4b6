/*
 * Sets up a sphere collider and describes its shape, with the radius in the first size component.
 */
#include "physics/SphereCollider.h"

namespace physics {

SphereCollider::SphereCollider(const SphereColliderSettings& settings) : radius(settings.radius) {
    center = settings.center;
    isTrigger = settings.isTrigger;
}

ShapeDesc SphereCollider::Describe() const {
    return {ShapeKind::Sphere, {radius, 0, 0}};
}

}  // namespace physics

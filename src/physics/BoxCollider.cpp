/*
 * Reports the box's current edge lengths, unscaled, so a changed size shows at the next placement.
 */
#include "physics/BoxCollider.h"

namespace physics {

BoxCollider::BoxCollider(const BoxColliderSettings& settings) : size(settings.size) {
    center = settings.center;
    isTrigger = settings.isTrigger;
}

ShapeDesc BoxCollider::Describe() const {
    return {ShapeKind::Box, size};
}

}  // namespace physics

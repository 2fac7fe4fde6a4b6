#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {

/// What every collider shape shares; the physics world gives it a body.
/// Its layer is its object's layer; switching it off (SetEnabled) takes it
/// out of the world.
class Collider : public Component {
public:
    Collider() : Component(DataOnly{}) {}
    /// Centre of the shape in the object's local space.
    glm::vec3 center{0};
    /// A trigger reports overlaps and blocks nothing.
    bool isTrigger = false;
};

}  // namespace engine

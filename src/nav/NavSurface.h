#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace nav {

/// A walkable floor for the navmesh: a level rectangle centred on its
/// object's world position, axis-aligned. Floors are read when the navmesh is
/// built; adding, removing, enabling or disabling one rebuilds it next frame.
class NavSurface : public engine::Component {
public:
    /// Width along x and depth along z, units. [Limits: each > 0]
    glm::vec2 size{10, 10};

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nav

#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace nav {

/// A solid box the navmesh keeps agents out of (a desk, a shelf), grown by the
/// agent radius. While it is enabled on an active object it carves the mesh;
/// the carving follows the object when it moves or turns about the vertical
/// axis, and frees the mesh when the obstacle goes. Each change shows in the
/// mesh at the next frame's navigation step.
class NavObstacle : public engine::Component {
public:
    /// Size of the box in the object's local space; the object's scale applies.
    /// [Limits: each >= 0]
    glm::vec3 size{1};
    /// Centre of the box in the object's local space.
    glm::vec3 center{0};

    void OnEnable() override;
    void OnDisable() override;

private:
    int navId_ = 0;
};

}  // namespace nav

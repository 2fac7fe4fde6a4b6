#pragma once
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

enum class MeshShape { Box, Sphere, Cylinder, Capsule };

/// A low-poly shape drawn at its object's placement, in one material colour.
class MeshRenderer : public Component {
public:
    MeshRenderer() : Component(DataOnly{}) {}
    MeshShape shape = MeshShape::Box;
    /// Size in the object's local units (a sphere or cylinder uses x as its diameter).
    glm::vec3 size{1};
    /// Centre of the shape in the object's local space.
    glm::vec3 center{0};
    /// The material colour.
    Color color = Color::White();
    /// Side of the square tiles drawn in two shades on the shape's upward
    /// faces, in world units; 0 for a plain surface.
    float tileSize = 0;
    /// Whether the sun's shadow map sees the shape. A detail whose shadow
    /// falls where a larger part's already does (a badge on a shirt, a shoe
    /// under its leg) leaves it out and spares the shadow pass its faces.
    bool castShadows = true;
};

}  // namespace engine

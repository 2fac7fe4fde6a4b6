#pragma once
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"

namespace shopfloor::shop {

/// Gives `object` a low-poly shape of `size` around `center`, in `color`.
inline void AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size,
                     glm::vec3 center, engine::Color color) {
    auto& mesh = object.AddComponent<engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.center = center;
    mesh.color = color;
}

}  // namespace shopfloor::shop

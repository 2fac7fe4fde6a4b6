#pragma once
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"

namespace shopfloor::shop {

/// Gives `object` a low-poly shape of `size` around `center`, in `color`.
void AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size, glm::vec3 center,
              engine::Color color);

/// Gives `object` a person's look: a body `height` tall in `shirt`, and a head.
void AddFigure(engine::GameObject& object, engine::Color shirt, float height);

}  // namespace shopfloor::shop

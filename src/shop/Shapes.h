#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"

namespace shopfloor::shop {

/// Gives `object` a low-poly shape of `size` around `center`, in `color`.
void AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size, glm::vec3 center,
              engine::Color color);

/// A new object under `parent` at `localPosition`.
engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 localPosition);

/// Gives an interface object an image of `sprite` in `color`, `size` pixels.
engine::Image& AddImage(engine::GameObject& object, const char* sprite, engine::Color color,
                        glm::vec2 size);

/// Gives `object` a person's look: a body `height` tall in `shirt`, and a head.
void AddFigure(engine::GameObject& object, engine::Color shirt, float height);

}  // namespace shopfloor::shop

#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"

namespace shopfloor::shop {

/// Gives `object` a low-poly shape of `size` around `center`, in `color`.
void AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size, glm::vec3 center,
              engine::Color color);

/// A new object under `parent` at `localPosition`.
engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 localPosition);

/// Gives an interface object an image of `sprite` in `color`, `size` pixels.
engine::Image& AddImage(engine::GameObject& object, const char* sprite, engine::Color color,
                        glm::vec2 size);

/// Gives an interface object a text. A light text gets a dark outline with
/// a drop copy, so it reads on the bright floor; a dark one stays plain, as
/// a dark rim would only smear it.
engine::Text& AddLabel(engine::GameObject& object, std::string text, float fontSize,
                       engine::Color color);

/// Gives `object` a person's look: a body `height` tall in `shirt`, and a head.
void AddFigure(engine::GameObject& object, engine::Color shirt, float height);

}  // namespace shopfloor::shop

#pragma once
#include <functional>

#include <glm/vec2.hpp>

namespace engine {
class Button;
class GameObject;
class Scene;
}  // namespace engine

namespace platform {

/// Visits every object active in the hierarchy under the scene's canvas roots
/// (active objects with an enabled Canvas and no canvas above them), in the
/// order the HUD draws them: canvases by sorting order, lower first (ties in
/// creation order), and inside one canvas depth first in sibling order, so a
/// later object lies on top. The roots themselves are not visited.
void ForEachInterfaceObject(const engine::Scene& scene,
                            const std::function<void(const engine::GameObject&)>& visit);

/// The topmost active, enabled button whose rectangle (centred on its
/// object's screen position, its size scaled with the object) holds `point`
/// in screen pixels (origin bottom-left); null when there is none.
engine::Button* ButtonAt(const engine::Scene& scene, glm::vec2 point);

/// Whether `point` lands on the interface: on an enabled button, or on a
/// visible image of a layer that blocks presses (`Canvas::blocksRaycasts`).
bool InterfaceAt(const engine::Scene& scene, glm::vec2 point);

/// The on-screen size of `size` pixels given on `object`: scaled by the object's world scale.
glm::vec2 ScaledSize(const engine::GameObject& object, glm::vec2 size);

}  // namespace platform

#include "engine/ScreenAnchor.h"

#include "engine/Scene.h"

namespace engine {

ScreenAnchor& ScreenAnchor::Keep(GameObject& object, glm::vec2 anchor) {
    const glm::vec2 now(object.transform().position());
    const glm::vec2 screen = object.scene().screenSize;
    ScreenAnchor& kept = object.AddComponent<ScreenAnchor>();
    kept.anchor = anchor;
    kept.offset = now - anchor * screen;
    kept.Place();
    return kept;
}

void ScreenAnchor::Place() {
    const glm::vec2 at = anchor * scene().screenSize + offset;
    transform().SetPosition({at.x, at.y, transform().position().z});
}

}  // namespace engine

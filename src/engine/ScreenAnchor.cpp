/*
 * Places an object at a fraction of the screen plus an offset scaled by its parent. Keep solves
 * that formula for the offset, and Place runs it forward, so both must use the same ParentScale.
 */
#include "engine/ScreenAnchor.h"

#include <cmath>

#include "engine/Scene.h"

namespace engine {

ScreenAnchor& ScreenAnchor::Keep(GameObject& object, glm::vec2 anchor) {
    const glm::vec2 now(object.transform().position());
    const glm::vec2 screen = object.scene().screenSize;
    ScreenAnchor& kept = object.AddComponent<ScreenAnchor>();
    kept.anchor = anchor;
    // With x = 900, a screen 1000 wide, anchor 1 and parent scale 2, the offset is (900 - 1000) /
    // 2 = -50.
    kept.offset = (now - anchor * screen) / kept.ParentScale();
    kept.Place();
    return kept;
}

ScreenAnchor& ScreenAnchor::InPortrait(glm::vec2 anchor, glm::vec2 offset) {
    hasPortraitPlace = true;
    portraitAnchor = anchor;
    portraitOffset = offset;
    Place();
    return *this;
}

glm::vec2 ScreenAnchor::ParentScale() const {
    const Transform* parent = transform().parent();
    if (!parent)
        return {1, 1};
    const glm::vec3 scale = parent->lossyScale();
    // A layer squashed to nothing keeps the offsets as they were given.
    return {scale.x != 0 ? std::abs(scale.x) : 1, scale.y != 0 ? std::abs(scale.y) : 1};
}

void ScreenAnchor::Place() {
    const glm::vec2 screen = scene().screenSize;
    // A square window uses the ordinary place.
    const bool portrait = hasPortraitPlace && screen.y > screen.x;
    const glm::vec2 at = (portrait ? portraitAnchor : anchor) * screen +
                         (portrait ? portraitOffset : offset) * ParentScale();
    transform().SetPosition({at.x, at.y, transform().position().z});
}

}  // namespace engine

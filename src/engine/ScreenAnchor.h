#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace engine {

/// Keeps an interface object at the same place relative to the screen's
/// edges when the window changes size: at `anchor` (a fraction of the screen,
/// (0, 0) bottom-left, (1, 1) top-right) plus `offset` pixels.
class ScreenAnchor : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0};

    /// Anchors `object` to `anchor`, keeping the place it has on the present screen.
    static ScreenAnchor& Keep(GameObject& object, glm::vec2 anchor);

    void Awake() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
};

}  // namespace engine

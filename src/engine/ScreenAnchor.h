#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace engine {

/// Keeps an interface object at the same place relative to the screen's
/// edges when the window changes size: at `anchor` (a fraction of the screen,
/// (0, 0) bottom-left, (1, 1) top-right) plus `offset`. The offset is in the
/// parent's units, so it grows and shrinks with a scaled interface layer.
/// A window taller than wide may give the object a place of its own.
class ScreenAnchor : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0};
    /// Whether `portraitAnchor` and `portraitOffset` hold in a tall window.
    bool hasPortraitPlace = false;
    glm::vec2 portraitAnchor{0.5f, 0.5f};
    glm::vec2 portraitOffset{0};

    /// Anchors `object` to `anchor`, keeping the place it has on the present screen.
    static ScreenAnchor& Keep(GameObject& object, glm::vec2 anchor);
    /// In a window taller than wide, the object stands at `anchor` plus `offset` instead.
    ScreenAnchor& InPortrait(glm::vec2 anchor, glm::vec2 offset);

    void Awake() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
    /// The parent's world scale across and up the screen; 1 at the top level.
    glm::vec2 ParentScale() const;
};

}  // namespace engine

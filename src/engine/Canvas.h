#pragma once
#include "engine/Component.h"

namespace engine {

/// Marks the root of an interface layer. Interface objects under it are placed
/// in screen pixels (origin bottom-left) through their transforms' positions.
class Canvas : public Component {
public:
    Canvas() : Component(DataOnly{}) {}
    /// Higher layers draw on top.
    int sortingOrder = 0;
    /// Whether a press on this layer's images belongs to the interface; a
    /// layer of widgets floating over the world lets presses through.
    bool blocksRaycasts = true;
};

}  // namespace engine

#pragma once
#include "engine/Component.h"

namespace shopfloor::shop {

/// Plays the package sounds of the options panel as the figure's hand stack
/// grows or shrinks: a box taken up, a box put down on a desk. It sits on
/// the player's figure beside the carrying and only watches it.
class CarrySounds : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

private:
    int carried_ = 0;
};

}  // namespace shopfloor::shop

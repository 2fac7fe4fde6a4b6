#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "player/PickManager.h"

namespace shopfloor::shop {

/// Sizes the figure's hand stack for the eye: sits on the stack's anchor and
/// scales it so that a few boxes read as boxes in the hands, while a tall
/// stack is drawn smaller and stays within a few figure heights. The
/// carrying itself (places, counts, flights) is unchanged: only the
/// anchor's scale moves, smoothly.
class HandStackLook : public engine::Component {
public:
    engine::Ref<PickManager> carrying;
    /// The anchor's scale while the stack is short.
    float fullScale = 2.2f;
    /// Up to this many boxes the stack keeps `fullScale`.
    int fullCount = 5;
    /// How quickly the scale follows the stack, per second.
    float rate = 8;

    void LateUpdate() override;

    /// The scale that suits a stack of `count` boxes.
    float ScaleFor(int count) const;
};

}  // namespace shopfloor::shop

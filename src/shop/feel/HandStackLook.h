#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "player/CameraFraming.h"
#include "player/PickManager.h"

namespace shopfloor::shop {

/// Sizes the figure's hand stack for the eye: sits on the stack's anchor and
/// scales it so that a few boxes read as boxes in the hands, while a tall
/// stack is drawn compactly: its boxes grow flatter much faster than they
/// grow narrower, so it stays a pile of flat boxes within a few figure
/// heights rather than a thin pole. The carrying itself (places, counts,
/// flights) is unchanged: only the anchor's scale moves, smoothly.
class HandStackLook : public engine::Component {
public:
    engine::Ref<PickManager> carrying;
    /// The camera's framing, told how high the figure reaches with its stack.
    engine::Ref<CameraFraming> framing;
    /// The anchor's scale while the stack is short.
    float fullScale = 2.2f;
    /// Up to this many boxes the stack keeps `fullScale`.
    int fullCount = 5;
    /// Past `fullCount`, the drawn height grows with the count to this power...
    float heightGrowth = 0.4f;
    /// ...and the boxes' width shrinks with it to this one.
    float widthFall = 0.25f;
    /// How quickly the scale follows the stack, per second.
    float rate = 8;
    /// How high the figure itself reaches, empty-handed.
    float figureHeight = 2;

    void LateUpdate() override;

    /// The scale (across, up, across) that suits a stack of `count` boxes.
    glm::vec3 ScaleFor(int count) const;
    /// How high over the floor the stack's top box reaches, as drawn now.
    float Top() const;
};

}  // namespace shopfloor::shop

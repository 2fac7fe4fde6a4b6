#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor::shop {

/// The hop of an award icon: when its animator's "jump" trigger is set, the
/// icon's face leaps up and swells, then lands back at its size. The face is
/// a child, so the hop rides on whatever flight moves the icon itself.
class AwardJump : public engine::Component {
public:
    /// The drawn part of the icon that hops.
    engine::Ref<engine::Transform> face;
    /// Height of the hop at its top, in the icon's units (pixels on the interface).
    float lift = 36;
    /// How much larger the face is at the top of the hop.
    float swell = 0.5f;
    float duration = 0.4f;

    void Update() override;

    /// Whether a hop is under way.
    bool jumping() const { return age_ < duration; }

private:
    float age_ = 1e9f;
};

}  // namespace shopfloor::shop

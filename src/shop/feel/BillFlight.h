#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor::shop {

/// How a bill flying to the wallet reads: it floats up off the floor while
/// it waits, clear of the figure collecting it, then bows out in an arc on
/// its way and shrinks into the wallet's icon, so the amount beside it stays
/// readable. Only `path`, the child the bill's face hangs under, moves: the
/// flight itself is the icon's.
class BillFlight : public engine::Component {
public:
    engine::Ref<engine::Transform> path;
    /// How far over its start the bill floats while it waits, in the
    /// interface's units, and how long it takes to float up, in seconds.
    float hover = 90;
    float rise = 0.2f;
    /// How far the arc bows out at its middle, as a share of the way's length.
    float bow = 0.3f;
    /// How much smaller the bill is when it reaches the wallet.
    float shrink = 0.55f;

    void Start() override;
    void LateUpdate() override;

    /// How much of the way from its start to the wallet the bill has come, 0 to 1.
    float Progress() const;

private:
    glm::vec2 from_{0};
    glm::vec2 to_{0};
    float age_ = 0;
};

}  // namespace shopfloor::shop

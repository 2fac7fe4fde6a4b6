#include "shop/feel/GoalFraming.h"

namespace shopfloor::shop {
namespace {
// The guide's arrow reaches this far over the height it floats at: its
// shaft, its bob and its thickness seen from above.
constexpr float kArrowReachUnits = 2.4f;
}  // namespace

void GoalFraming::Update() {
    if (!focus)
        return;
    focus->goal = progress ? progress->GoalPoint() : std::nullopt;
    focus->goalMarkTop = progress ? progress->ArrowHeight() + kArrowReachUnits : 0.0f;
}

}  // namespace shopfloor::shop

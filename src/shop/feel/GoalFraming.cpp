#include "shop/feel/GoalFraming.h"

namespace shopfloor::shop {

void GoalFraming::Update() {
    if (!focus)
        return;
    focus->goal = progress ? progress->GoalPoint() : std::nullopt;
}

}  // namespace shopfloor::shop

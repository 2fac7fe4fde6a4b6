#include "nav/LaneSharing.h"

#include <bit>

namespace nav {

bool LaneSharing::Now() {
    if (aloneSolves_ == 0)
        return true;
    --aloneSolves_;
    return false;
}

void LaneSharing::Shared(double worked, double waited, double share) {
    const double alone = share > 0 ? worked / share : worked;
    const bool late = worked + waited > alone;
    recentLate_ = (recentLate_ << 1) | (late ? 1u : 0u);
    if (std::popcount(recentLate_) >= kLateOfRecent) {
        aloneSolves_ = kAloneSolves;
        recentLate_ = 0;
    }
}

}  // namespace nav

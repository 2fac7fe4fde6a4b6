/*
 * Turns the frame thread's timings of shared solves into a countdown of solves to run alone.
 */
#include "nav/LaneSharing.h"

#include <algorithm>
#include <bit>

namespace nav {

bool LaneSharing::Now() {
    if (aloneSolves_ == 0)
        return true;
    --aloneSolves_;
    return false;
}

void LaneSharing::Shared(double worked, double waited, double share) {
    // Working 0.2 ms on a quarter of the items gives 0.8 ms alone: waiting over 0.6 ms is late.
    const double alone = share > 0 ? worked / share : worked;
    const bool late = worked + waited > alone;
    recentLate_ = (recentLate_ << 1) | (late ? 1u : 0u);
    const int tolerated = trialSolves_ > 0 ? 0 : kLateOfRecent - 1;
    trialSolves_ = std::max(trialSolves_ - 1, 0);
    if (std::popcount(recentLate_) > tolerated) {
        aloneSolves_ = kAloneSolves;
        trialSolves_ = kRecent;
        recentLate_ = 0;
    }
}

}  // namespace nav

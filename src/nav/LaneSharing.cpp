#include "nav/LaneSharing.h"

namespace nav {

bool LaneSharing::Now() {
    if (aloneSolves_ == 0)
        return true;
    --aloneSolves_;
    return false;
}

void LaneSharing::Shared(double worked, double waited, double share) {
    const double alone = share > 0 ? worked / share : worked;
    if (worked + waited > alone)
        aloneSolves_ = kAloneSolves;
}

}  // namespace nav

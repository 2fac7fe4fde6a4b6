#include "nav/LaneSharing.h"

namespace nav {

bool LaneSharing::Now() {
    if (aloneSolves_ == 0)
        return true;
    --aloneSolves_;
    return false;
}

void LaneSharing::Shared(double worked, double waited) {
    if (waited > worked)
        aloneSolves_ = kAloneSolves;
}

}  // namespace nav

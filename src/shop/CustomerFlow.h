#pragma once
#include "engine/Component.h"

namespace shopfloor::shop {

/// A bigger shop draws more customers: with one desk the spawner keeps its
/// own fixed part of the spawn interval (`oneDesk`, an attempt every 3.0 to
/// 4.5 s); each further desk takes `perDesk` off it, down to `fastest`, which
/// six desks reach (an attempt every 0.75 to 2.25 s, two and a half times
/// the first desk's rate). The spawner adds 1.5 to 3 s to it, so two
/// customers come at least 0.75 s apart. Faster than that, leavers arrive at
/// the exit quicker than it lets them out and crowd round it.
class CustomerFlow : public engine::Component {
public:
    float oneDesk = 1.5f;
    float perDesk = 0.5f;
    float fastest = -0.75f;

    void Update() override;
};

}  // namespace shopfloor::shop

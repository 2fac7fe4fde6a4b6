#pragma once
#include "engine/Component.h"

namespace shopfloor::shop {

/// A bigger shop draws more customers, and what limits it is the registers:
/// with one desk and one register the spawner keeps its own fixed part of the
/// spawn interval (`oneDesk`, an attempt every 3.0 to 4.5 s); each further
/// desk takes `perDesk` off it and each further register `perRegister`, down
/// to `fastest`, which six desks and two registers reach (an attempt every
/// 0.25 to 1.75 s, one a second on average, nearly four times the first
/// desk's rate). A register serves a customer about every 1.6 s, so two keep
/// up with that and their queues stay short; one register alone could not,
/// and a desk adds little until the second register is there to take its
/// customers.
class CustomerFlow : public engine::Component {
public:
    float oneDesk = 1.5f;
    float perDesk = 0.2f;
    float perRegister = 1.75f;
    float fastest = -1.25f;

    void Update() override;
};

}  // namespace shopfloor::shop

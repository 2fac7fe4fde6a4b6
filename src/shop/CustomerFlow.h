#pragma once
#include "engine/Component.h"

namespace shopfloor::shop {

/// The more desks the shop has, the more often customers come: it sets the
/// spawner's fixed part of the spawn interval from the number of desks,
/// from `slowest` seconds with one desk down by `perDesk` for each further
/// one, never below 0 (then a customer comes every 1.5 to 3 seconds).
class CustomerFlow : public engine::Component {
public:
    float slowest = 7.0f;
    float perDesk = 1.4f;

    void Update() override;
};

}  // namespace shopfloor::shop

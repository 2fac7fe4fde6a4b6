#pragma once
#include "engine/Component.h"

namespace shopfloor::shop {

/// The point customers walk to for one cash register. It joins the game
/// manager's register points as it is created, so a register bought during
/// play serves customers as one that stood from the start: each customer
/// walks to the nearest.
class CashRegisterPoint : public engine::Component {
public:
    void Awake() override;
};

}  // namespace shopfloor::shop

#pragma once
#include "engine/Prefab.h"

namespace shopfloor::shop {

/// One bundle of money, as it lies on the money pile.
engine::Prefab MoneyBundle();
/// A hired staff member.
engine::Prefab StaffMember();

}  // namespace shopfloor::shop

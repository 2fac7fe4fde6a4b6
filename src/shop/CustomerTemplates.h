#pragma once
#include <glm/vec3.hpp>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "floor/CashRegister.h"

namespace shopfloor::shop {

/// The customer looks under "Customers/顾客_prefab 1" to "8", the progress
/// ring "waiting" and the carried "handbag".
void RegisterCustomerTemplates(engine::Resources& resources);

/// A cash register at `position`: a counter on its -z side, the register's
/// volume (switched off until the register starts it) around `position`,
/// which is the point customers walk to, and `places` queue places running
/// from the counter toward +z, each facing the counter.
CashRegister& BuildCashRegister(engine::Scene& scene, glm::vec3 position, int places);

}  // namespace shopfloor::shop

#pragma once
#include <glm/vec3.hpp>

#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "floor/CashRegister.h"

namespace shopfloor::shop {

/// The customer looks under "Customers/顾客_prefab 1" to "8", the progress
/// ring "waiting" and the carried "handbag".
void RegisterCustomerTemplates(engine::Resources& resources);

/// A cash register: a counter on its -z side, the register's volume
/// (switched off until the register starts it), `places` queue places running
/// from the counter toward +z, each facing the counter, and beside them the
/// point customers walk to, which joins the game manager's register points
/// when the copy is made.
engine::Prefab CashRegisterTemplate(int places);
/// A copy of the cash register template standing at `position`.
CashRegister& BuildCashRegister(engine::Scene& scene, glm::vec3 position, int places);
/// The point customers walk to for `cashRegister`.
engine::Transform& RegisterPoint(CashRegister& cashRegister);

}  // namespace shopfloor::shop

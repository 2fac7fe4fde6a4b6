#pragma once
#include "engine/Scene.h"

namespace shopfloor::shop {

/// Builds the shop: floor, camera, interface, and the manager object with
/// the game manager and the wallet. The components restore the saved game
/// from the current preference store as they are created.
void BuildShopScene(engine::Scene& scene);

}  // namespace shopfloor::shop

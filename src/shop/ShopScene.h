#pragma once
#include "engine/Scene.h"

namespace shopfloor::shop {

/// Builds the shop: the room, the camera following the player's figure, the
/// interface, the manager object (game manager and wallet), the stock piles,
/// the display desks, the money pile and the staff zone. The components
/// restore the saved game from the current preference store as they are
/// created, and each stock pile and desk gets its own save string.
void BuildShopScene(engine::Scene& scene);

}  // namespace shopfloor::shop

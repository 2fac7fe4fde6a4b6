#pragma once
#include <cstddef>
#include <filesystem>

#include "engine/Scene.h"
#include "shop/scene/ShopLayout.h"

namespace shopfloor::shop {

/// Builds the shop on `layout`: the room, the camera following the player's
/// figure, the interface, the manager object (game manager and wallet), the
/// stock piles, the money pile, the staff zone, the cash registers and the
/// unlock zones that sell the desks (and further registers). The components
/// restore the saved game from the current preference store as they are
/// created, and each stock pile, zone and desk gets its own save string.
/// The analytics kit's settings are read from `dataFolder`
/// (Pell/Settings.json) when the file is there; an empty folder reads none.
void BuildShopScene(engine::Scene& scene, const ShopLayout& layout,
                    const std::filesystem::path& dataFolder = {});
/// The shop on the shipped layout.
void BuildShopScene(engine::Scene& scene);

/// How many keys a new game's first start on `layout` writes: the wallet's,
/// staff, camera, money-pile, options, tutorial and place keys, one progress
/// key per unlock zone and one count per stock pile. A saved game with fewer
/// has lost some.
std::size_t FirstStartKeyCount(const ShopLayout& layout);

}  // namespace shopfloor::shop

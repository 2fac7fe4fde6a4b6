#pragma once
#include "engine/Scene.h"

namespace shopfloor::shop {

/// How the shop's customers are doing: for the program's report and for the
/// checks that a long run stays healthy.
struct ShopHealth {
    /// Customers the spawner made that are still in the shop.
    int customersInShop = 0;
    /// Customers who have paid since the scene started.
    int customersServed = 0;
    /// Customers waiting beside a full queue for a place, over every register.
    int customersWaitingToQueue = 0;
    /// The longest any customer now in the shop has stayed in one state, seconds.
    double longestSameStateSeconds = 0;
};

/// The figures of `scene` as they stand now; all zero in a scene without a spawner.
ShopHealth MeasureShopHealth(const engine::Scene& scene);

}  // namespace shopfloor::shop

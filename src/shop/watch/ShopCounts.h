#pragma once
#include <cstdint>

#include "engine/Scene.h"
#include "shop/scene/ShopLayout.h"

namespace shopfloor::shop {

/// How the shop's trade is doing, for reports and the balance plot (the
/// customers' own counts are in ShopHealth).
struct ShopCounts {
    /// The wallet.
    std::int64_t money = 0;
    /// Money customers have paid onto the pile since the scene started.
    std::int64_t moneyEarned = 0;
    /// Devices sold since the scene started.
    int devicesSold = 0;
    /// Unlock zones of the layout paid in full, in this run or an earlier one.
    int zonesBought = 0;
    int zones = 0;
    /// Staff members hired ("helpernum").
    int staffHired = 0;
    /// Customers standing in the registers' queues.
    int queueLength = 0;
};

/// The counts of the shop in `scene`, built on `layout`.
ShopCounts ReadShopCounts(const engine::Scene& scene, const ShopLayout& layout);

}  // namespace shopfloor::shop

/*
 * Gathers the shop's figures afresh on each call and keeps nothing between calls. Money, sales and
 * takings come from the shared manager instances, purchases and staff from the saved values, and
 * queue lengths from a walk over the scene's objects. A manager that is absent leaves its figures
 * at zero.
 */
#include "shop/watch/ShopCounts.h"

#include "economy/GameManager.h"
#include "economy/MoneyAmount.h"
#include "economy/SaveManager.h"
#include "engine/PrefsStore.h"
#include "floor/CashRegister.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"

namespace shopfloor::shop {
namespace {

// Reads the saved progress rather than the zone object, so purchases of earlier runs count too.
bool Paid(const UnlockPlace& zone) {
    return ReadMoney("currBuildValue_" + zone.savestr) >= zone.needVale;
}

}  // namespace

ShopCounts ReadShopCounts(const engine::Scene& scene, const ShopLayout& layout) {
    ShopCounts counts;
    if (const SaveManager* wallet = SaveManager::instance.get())
        counts.money = wallet->MyMoney();
    if (const CustomerManager* spawner = CustomerManager::instance.get()) {
        // The takings are worked out, not summed: 3 customers served at a 付款数量 of 4 make 12
        // bundles, each worth kBundleValue. The cast comes first so the product is computed in 64
        // bits.
        for (const auto& desk : spawner->desks)
            counts.devicesSold += desk ? desk->sold : 0;
        // Every paying customer throws the same bundles onto the pile.
        if (const GameManager* manager = GameManager::instance.get())
            counts.moneyEarned = static_cast<std::int64_t>(spawner->customersServed) *
                                 manager->付款数量 * kBundleValue;
    }
    for (const DeskPlace& desk : layout.desks)
        counts.zonesBought += Paid(desk.zone) ? 1 : 0;
    counts.zones = static_cast<int>(layout.desks.size());
    for (const RegisterPlace& place : layout.registers) {
        // A register may come without a zone and then counts in neither figure, whereas a desk
        // always has one: 6 desks and 3 registers, one of them without a zone, make 8 zones.
        if (place.zone) {
            counts.zonesBought += Paid(*place.zone) ? 1 : 0;
            counts.zones += 1;
        }
    }
    counts.staffHired = engine::Prefs::GetInt("helpernum");
    scene.ForEachObject([&](const engine::GameObject& object) {
        if (const CashRegister* cashRegister = object.GetComponent<CashRegister>())
            counts.queueLength += static_cast<int>(cashRegister->custumerAIs.size());
    });
    return counts;
}

}  // namespace shopfloor::shop

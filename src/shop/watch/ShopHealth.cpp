/*
 * Takes a snapshot of the customers from two sources: the spawner's list gives those present and
 * their longest time in one state, and the scene's registers give those waiting for a queue place.
 */
#include "shop/watch/ShopHealth.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "floor/CashRegister.h"
#include "floor/CustomerManager.h"
#include "floor/CustumerAI.h"

namespace shopfloor::shop {

ShopHealth MeasureShopHealth(const engine::Scene& scene) {
    ShopHealth health;
    if (const CustomerManager* spawner = CustomerManager::instance.get()) {
        health.customersServed = spawner->customersServed;
        for (const auto& customer : spawner->custumerAIs) {
            // The list can hold handles of customers that are gone; they must be skipped before
            // the state time is read.
            if (!customer)
                continue;
            ++health.customersInShop;
            health.longestSameStateSeconds =
                std::max(health.longestSameStateSeconds, customer->SecondsInState());
        }
    }
    scene.ForEachObject([&health](engine::GameObject& object) {
        if (const auto* cashRegister = object.GetComponent<CashRegister>()) {
            // Counts live handles instead of taking the list's size, so customers that are gone do
            // not inflate the figure.
            health.customersWaitingToQueue += static_cast<int>(std::count_if(
                cashRegister->waitingToQueue.begin(), cashRegister->waitingToQueue.end(),
                [](const engine::Ref<CustumerAI>& ai) { return bool(ai); }));
        }
    });
    return health;
}

}  // namespace shopfloor::shop

/*
 * Lists its transform once, on waking; without a game manager by then, it stays unlisted.
 */
#include "shop/rules/CashRegisterPoint.h"

#include "economy/GameManager.h"

namespace shopfloor::shop {

void CashRegisterPoint::Awake() {
    if (GameManager::instance)
        GameManager::instance->cashregisterPos.emplace_back(transform());
}

}  // namespace shopfloor::shop

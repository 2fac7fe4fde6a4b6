/*
 * Sets the spawner's `tt` each frame from the desk and register counts, never below `fastest`.
 */
#include "shop/rules/CustomerFlow.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "floor/CustomerManager.h"

namespace shopfloor::shop {

void CustomerFlow::Update() {
    CustomerManager* spawner = CustomerManager::instance.get();
    // No desks must stop here: the unsigned size minus one would wrap around.
    if (!spawner || spawner->desks.empty())
        return;
    const std::size_t registers =
        GameManager::instance
            ? std::max<std::size_t>(GameManager::instance->cashregisterPos.size(), 1)
            : 1;
    // Three desks and one register take off 0.4, leaving 1.1.
    const float further = perDesk * static_cast<float>(spawner->desks.size() - 1) +
                          perRegister * static_cast<float>(registers - 1);
    spawner->tt = std::max(oneDesk - further, fastest);
}

}  // namespace shopfloor::shop

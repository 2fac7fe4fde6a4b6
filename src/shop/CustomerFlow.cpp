/*
 * Sets the spawner's `tt` afresh each frame from the desk count: four desks give 1.5 - 0.5 * 3 =
 * 0.
 */
#include "shop/CustomerFlow.h"

#include <algorithm>

#include "floor/CustomerManager.h"

namespace shopfloor::shop {

void CustomerFlow::Update() {
    CustomerManager* spawner = CustomerManager::instance.get();
    if (!spawner || spawner->desks.empty())
        return;
    const float further = static_cast<float>(spawner->desks.size() - 1);
    spawner->tt = std::max(oneDesk - perDesk * further, fastest);
}

}  // namespace shopfloor::shop

#include "floor/CustomerManager.h"

#include "engine/Scene.h"
#include "floor/Desk.h"

namespace shopfloor {

engine::Ref<CustomerManager> CustomerManager::instance;

void CustomerManager::Awake() {
    instance = this;
}

void CustomerManager::UpdateAllDesks(Desk& desk) {
    desks.emplace_back(desk);
}

Desk* CustomerManager::RandomDesk() {
    if (desks.empty())
        return nullptr;
    return desks[scene().random.Int(0, static_cast<int>(desks.size()) - 1)].get();
}

Putter* CustomerManager::GetRightPosHaveItm() {
    Desk* desk = RandomDesk();
    return desk ? desk->GetAskedPutPos(false) : nullptr;
}

Putter* CustomerManager::GetEmptyRightPos() {
    Desk* desk = RandomDesk();
    return desk ? desk->GetAskedPutPos(true) : nullptr;
}

}  // namespace shopfloor

/*
 * Creates customers on a countdown and hands out slots from a randomly drawn desk. Each new
 * customer is listed here and receives this manager through Init, so it later asks for slots by
 * itself, and it takes itself off the list before it is destroyed. The same list limits spawning,
 * judged by the customers' current state.
 */
#include "floor/CustomerManager.h"

#include <algorithm>
#include <string>

#include "economy/GameManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "floor/CustumerAI.h"
#include "floor/Desk.h"

namespace shopfloor {

engine::Ref<CustomerManager> CustomerManager::instance;

void CustomerManager::Awake() {
    instance = this;
    curtt = NextInterval();
    // Takes effect only if the game manager's instance is already set when this runs.
    if (GameManager::instance && GameManager::instance->顾客相同样貌)
        cusType = 1;
}

void CustomerManager::Update() {
    SpawnCustomersAuto();
}

float CustomerManager::NextInterval() {
    // With tt at 1.5 this gives 3 to 4.5 seconds.
    return tt + scene().random.Float(1.5f, 3.0f);
}

void CustomerManager::SpawnCustomersAuto() {
    if (!canSpawnCus)
        return;
    curtt -= scene().time.deltaTime;
    if (curtt > 0)
        return;
    // Rearmed before the attempt, so one that is refused or fails also waits a full interval.
    curtt = NextInterval();
    SpawnOneCustomer();
}

void CustomerManager::SpawnOneCustomer() {
    if (!CanSpawnGoOn())
        return;
    const int n = scene().random.Int(1, cusType);
    const std::string path = "Customers/顾客_prefab " + std::to_string(n);
    const engine::Prefab prefab = scene().resources.Load(path);
    if (!prefab) {
        engine::Log::Warning("CUSTOMERS: no customer template \"{}\"; nobody comes this time",
                             path);
        return;
    }
    engine::GameObject* copy = scene().Instantiate(prefab);
    if (!copy)
        return;
    copy->transform().SetParent(curtomerPool.get(), true);
    // Set after parenting, so that zero means the pool's origin and not the world's.
    copy->transform().SetLocalPosition({0, 0, 0});
    auto* customer = copy->GetComponent<CustumerAI>();
    if (!customer) {
        engine::Log::Error("CUSTOMERS: template {} has no customer behaviour; its copy is removed",
                           n);
        scene().Destroy(*copy);
        return;
    }
    custumerAIs.emplace_back(*customer);
    customer->Init(*this, copy->transform().position());
}

bool CustomerManager::CanSpawnGoOn() const {
    // Customers with a reserved slot, paying or leaving do not count: at a cap of 4, ten customers
    // of whom three are idle still let another in. References to absent customers are skipped.
    const auto idle = std::count_if(custumerAIs.begin(), custumerAIs.end(), [](const auto& ai) {
        return ai && ai->state == CustumerAI::State::gotobuy && !ai->haveitmtarget;
    });
    return idle < idleCap;
}

void CustomerManager::RemoveByDes(const CustumerAI& aI) {
    const auto found = std::find(custumerAIs.begin(), custumerAIs.end(), &aI);
    if (found != custumerAIs.end())
        custumerAIs.erase(found);
}

void CustomerManager::UpdateAllDesks(Desk& desk) {
    desks.emplace_back(desk);
}

Desk* CustomerManager::RandomDesk() {
    if (desks.empty())
        return nullptr;
    // Both bounds are inclusive, so 3 desks draw 0 to 2; the empty list has to be ruled out first.
    return desks[scene().random.Int(0, static_cast<int>(desks.size()) - 1)].get();
}

Putter* CustomerManager::GetRightPosHaveItm() {
    // Only this one desk is asked, so null can come back while another has stock; the customer
    // asks again on its own timer.
    Desk* desk = RandomDesk();
    return desk ? desk->GetAskedPutPos(false) : nullptr;
}

Putter* CustomerManager::GetEmptyRightPos() {
    Desk* desk = RandomDesk();
    return desk ? desk->GetAskedPutPos(true) : nullptr;
}

}  // namespace shopfloor

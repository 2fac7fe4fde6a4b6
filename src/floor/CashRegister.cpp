/*
 * Keeps a first-come queue in two lists: customers holding a place, matched by index to the
 * places, and an overflow for those who found it full. A customer enters through the trigger and,
 * once it has paid, calls RemoveFromLine itself, which closes the gap, sends everyone to their new
 * place and then refills from the overflow.
 */
#include "floor/CashRegister.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "floor/CustumerAI.h"

namespace shopfloor {

void CashRegister::Start() {
    Invoke("ShowColl", 0.2f, [this] { ShowColl(); });
}

void CashRegister::ShowColl() {
    if (coll)
        coll->SetEnabled(true);
}

void CashRegister::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Customer"))
        return;
    auto* aI = other.GetComponent<CustumerAI>();
    if (!aI || !aI->LooksForAQueue())
        return;
    aI->inline_ = true;
    AddToLine(*aI);
    // A customer waiting beside a full queue belongs to this register all
    // the same, so that no other register takes it.
    aI->cashRegister = this;
}

void CashRegister::AddToLine(CustumerAI& aI) {
    DropAbsent();
    // A customer can enter the volume again while queued or waiting; without this it would hold
    // two places.
    if (Holds(aI))
        return;
    // With 3 places the fourth customer waits; with no places set, everyone does.
    if (custumerAIs.size() >= linepos.size()) {
        engine::Log::Info("收银排队位置满！");
        waitingToQueue.emplace_back(aI);
        return;
    }
    custumerAIs.emplace_back(aI);
    UpdateOnePos(aI, static_cast<int>(custumerAIs.size()) - 1);
}

void CashRegister::RemoveFromLine(const CustumerAI& aI) {
    const auto found = std::find(custumerAIs.begin(), custumerAIs.end(), &aI);
    if (found == custumerAIs.end())
        return;
    custumerAIs.erase(found);
    // Must precede the next two calls, which dereference the entries without a check.
    DropAbsent();
    UpdayeAllPos();
    // Comes after the move up, so the newcomer gets the back: with 3 places and all taken, one
    // leaves, two shift to 0 and 1, and the first waiting takes 2.
    AdmitWaiting();
}

void CashRegister::AdmitWaiting() {
    while (!waitingToQueue.empty() && custumerAIs.size() < linepos.size()) {
        CustumerAI& next = *waitingToQueue.front();
        // `next` refers to the customer, not to the list entry, so it outlives this erase.
        waitingToQueue.erase(waitingToQueue.begin());
        custumerAIs.emplace_back(next);
        UpdateOnePos(next, static_cast<int>(custumerAIs.size()) - 1);
    }
}

bool CashRegister::Holds(const CustumerAI& aI) const {
    const auto same = [&aI](const engine::Ref<CustumerAI>& held) { return held.get() == &aI; };
    return std::any_of(custumerAIs.begin(), custumerAIs.end(), same) ||
           std::any_of(waitingToQueue.begin(), waitingToQueue.end(), same);
}

void CashRegister::UpdateOnePos(CustumerAI& custumer, int index) {
    // First the flag, then the walk: one already standing on place 0 arrives
    // there at once and must know it is to pay.
    custumer.linefirst = index == 0;
    // An index past the places or an unset place starts no walk, though the first-in-line flag is
    // already updated.
    const engine::Transform* place =
        index < static_cast<int>(linepos.size()) ? linepos[index].get() : nullptr;
    if (place) {
        const glm::vec3 at = place->position();
        custumer.SetTarget(at, at + place->forward());
    }
}

void CashRegister::UpdayeAllPos() {
    for (std::size_t i = 0; i < custumerAIs.size(); ++i)
        UpdateOnePos(*custumerAIs[i], static_cast<int>(i));
}

void CashRegister::DropAbsent() {
    const auto absent = [](const engine::Ref<CustumerAI>& ai) { return !ai; };
    std::erase_if(custumerAIs, absent);
    std::erase_if(waitingToQueue, absent);
}

}  // namespace shopfloor

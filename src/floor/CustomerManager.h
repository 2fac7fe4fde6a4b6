#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {

class CustumerAI;
class Desk;
class Putter;

/// The customer spawner: while spawning is on it tries every few seconds to
/// create one customer, keeping the customers without a device to go to
/// below a small cap. It also keeps the shop's desks and answers a customer's
/// questions about where to buy or wait, each from one desk drawn at random.
class CustomerManager : public engine::Component {
public:
    static engine::Ref<CustomerManager> instance;

    /// The customers it created that are still in the scene, oldest first.
    std::vector<engine::Ref<CustumerAI>> custumerAIs;
    /// The registered desks, in registration order.
    std::vector<engine::Ref<Desk>> desks;
    /// Spawning is on; an unlock zone that completes switches it on. While
    /// off the spawn timer stands still.
    bool canSpawnCus = false;
    /// Parent of every customer; new customers appear at its origin.
    engine::Ref<engine::Transform> curtomerPool;
    /// Number of customer looks: templates 1 to `cusType` are drawn.
    int cusType = 8;
    /// Fixed part of the spawn interval, seconds.
    float tt = 1.5f;
    /// Seconds left until the next spawn attempt.
    float curtt = 0;
    /// Customers who have paid since the scene started; each counts itself
    /// when its paying wait ends.
    int customersServed = 0;
    /// Spawning holds back while this many customers wait without a stocked
    /// slot to go to. The game keeps 4; only the crowd benchmark raises it.
    int idleCap = 4;

    void Awake() override;
    void Update() override;

    /// Registers a desk; a desk registered twice is asked twice as often.
    void UpdateAllDesks(Desk& desk);
    /// The lowest stocked slot of one random desk, now reserved; null when it has none.
    Putter* GetRightPosHaveItm();
    /// A slot to wait at on one random desk; null when it has none.
    Putter* GetEmptyRightPos();
    /// Forgets a customer that leaves the scene; one not in the list changes nothing.
    void RemoveByDes(const CustumerAI& aI);

private:
    void SpawnCustomersAuto();
    void SpawnOneCustomer();
    /// Fewer than `idleCap` customers wait without a stocked slot to go to.
    bool CanSpawnGoOn() const;
    float NextInterval();
    Desk* RandomDesk();
};

}  // namespace shopfloor

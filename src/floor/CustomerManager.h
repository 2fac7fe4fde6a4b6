#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace shopfloor {

class Desk;
class Putter;

/// The customer spawner: keeps the shop's desks and answers a customer's
/// questions about where to buy or wait, each from one desk drawn at random.
class CustomerManager : public engine::Component {
public:
    static engine::Ref<CustomerManager> instance;

    /// The registered desks, in registration order.
    std::vector<engine::Ref<Desk>> desks;
    /// Spawning is on; an unlock zone that completes switches it on.
    bool canSpawnCus = false;

    void Awake() override;

    /// Registers a desk; a desk registered twice is asked twice as often.
    void UpdateAllDesks(Desk& desk);
    /// The lowest stocked slot of one random desk, now reserved; null when it has none.
    Putter* GetRightPosHaveItm();
    /// A slot to wait at on one random desk; null when it has none.
    Putter* GetEmptyRightPos();

private:
    Desk* RandomDesk();
};

}  // namespace shopfloor

#pragma once
#include <vector>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {

class CustumerAI;

/// A cash register's queue: a paying customer entering the register's volume
/// gets the next free place; the one at the first place pays and leaves, and
/// the others move up. A customer who finds every place taken is told so in
/// the log, waits beside the queue where it stands, and gets the next place
/// that frees, in the order the turned-away came.
class CashRegister : public engine::Component {
public:
    /// The queue places, front first; each faces the way a customer there looks.
    std::vector<engine::Ref<engine::Transform>> linepos;
    /// The queue, front first: customer i holds place i.
    std::vector<engine::Ref<CustumerAI>> custumerAIs;
    /// Customers a full queue turned away, first come first: each freed place
    /// goes to the first of them.
    std::vector<engine::Ref<CustumerAI>> waitingToQueue;
    /// The register's volume: off in the scene, switched on 0.2 s after start.
    engine::Ref<engine::Collider> coll;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Queues a customer at the next free place and sends it there; with
    /// every place taken it joins those waiting beside the queue.
    void AddToLine(CustumerAI& aI);
    /// Takes a customer out of the queue; the ones behind move up and the
    /// first waiting beside the queue takes the place freed at the back.
    void RemoveFromLine(const CustumerAI& aI);

private:
    void ShowColl();
    void UpdateOnePos(CustumerAI& custumer, int index);
    void UpdayeAllPos();
    /// Gives free places to those waiting beside the queue, first come first.
    void AdmitWaiting();
    bool Holds(const CustumerAI& aI) const;
    /// Forgets queued and waiting customers that are gone from the scene.
    void DropAbsent();
};

}  // namespace shopfloor

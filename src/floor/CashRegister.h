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
/// the others move up.
class CashRegister : public engine::Component {
public:
    /// The queue places, front first; each faces the way a customer there looks.
    std::vector<engine::Ref<engine::Transform>> linepos;
    /// The queue, front first: customer i holds place i.
    std::vector<engine::Ref<CustumerAI>> custumerAIs;
    /// The register's volume: off in the scene, switched on 0.2 s after start.
    engine::Ref<engine::Collider> coll;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Queues a customer at the next free place and sends it there.
    void AddToLine(CustumerAI& aI);
    /// Takes a customer out of the queue; the ones behind move up.
    void RemoveFromLine(const CustumerAI& aI);

private:
    void ShowColl();
    void UpdateOnePos(CustumerAI& custumer, int index);
    void UpdayeAllPos();
    /// Forgets queued customers that are gone from the scene.
    void DropAbsent();
};

}  // namespace shopfloor

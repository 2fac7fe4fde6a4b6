#pragma once
// Internal to src/physics: the trigger contacts of one world between steps.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace physics {

class PhysicsCollider;

/// One collider of a contact and who hears about it.
struct ContactSide {
    PhysicsCollider* collider = nullptr;
    /// The object of the collider's body when that is an ancestor of the
    /// collider's object; it is told too.
    engine::Ref<engine::GameObject> bodyObject;
};

/// Two colliders whose shapes overlap, known by their creation numbers.
struct Contact {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    ContactSide a;  // the collider numbered `first`
    ContactSide b;
};

/// Turns each step's overlapping pairs into Enter, Stay and Exit events.
/// Hooks may switch colliders off or destroy objects while events go out;
/// every collider it holds is registered with the world (the world ends a
/// collider's contacts before it forgets the collider).
class TriggerTracker {
public:
    /// Takes this step's contacts, sorted by (first, second) without
    /// repeats, and sends Enter for new ones, Stay for continuing ones and
    /// Exit for ended ones, in that pair order.
    void Step(const std::vector<Contact>& current);
    /// Ends every contact of the collider numbered `order` now, with Exit to
    /// both sides.
    void EndContactsOf(std::uint64_t order);

private:
    // Ended contacts stay in place until the list is compacted, so that
    // ending many at once costs one pass instead of one shift each.
    enum class Phase { Entering, Staying, Exiting, Ended };
    struct Tracked {
        Contact contact;
        Phase phase;
    };
    enum class Event { Enter, Stay, Exit };

    std::vector<Tracked>::iterator Find(std::uint64_t first, std::uint64_t second);
    void Deliver(Event event, const Contact& contact);
    bool Tracking(const Contact& contact);
    void DropEnded();

    // Sorted by (first, second).
    std::vector<Tracked> tracked_;
    // Step's scratch list, kept so that a step allocates nothing.
    std::vector<Tracked> merged_;
    // Step or EndContactsOf is telling hooks, which may end contacts but never
    // add any: tracked_ keeps its length until the outermost one compacts it.
    int telling_ = 0;
    // Counts contacts ended by EndContactsOf: while it stands still, a
    // contact being told is still tracked.
    std::uint64_t endings_ = 0;
};

}  // namespace physics

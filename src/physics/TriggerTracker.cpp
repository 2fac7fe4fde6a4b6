/*
 * Compares this step's sorted pairs with those kept from the step before and tells both sides what
 * began, lasts or ended. Step merges the two lists into tracked_ and then walks it, while
 * EndContactsOf may cut in from a hook and mark pairs as Ended. Both send their events through
 * Deliver. While either walk runs, telling_ holds back the compaction, so the indices of an outer
 * walk stay valid.
 */
#include "physics/TriggerTracker.h"

#include <algorithm>
#include <tuple>

#include "engine/Guarded.h"
#include "physics/PhysicsCollider.h"

namespace physics {
namespace {

// Orders pairs by their first number, then by the second: (2, 9) comes before (3, 1).
bool Before(std::uint64_t firstA, std::uint64_t secondA, std::uint64_t firstB,
            std::uint64_t secondB) {
    return std::tie(firstA, secondA) < std::tie(firstB, secondB);
}

}  // namespace

std::vector<TriggerTracker::Tracked>::iterator TriggerTracker::Find(std::uint64_t first,
                                                                    std::uint64_t second) {
    // The 0 is a dummy: the comparison takes the wanted pair from the capture. Ended entries are
    // found too, so Tracking checks the phase as well.
    auto it = std::lower_bound(tracked_.begin(), tracked_.end(), 0, [&](const Tracked& t, int) {
        return Before(t.contact.first, t.contact.second, first, second);
    });
    if (it != tracked_.end() && it->contact.first == first && it->contact.second == second) {
        return it;
    }
    return tracked_.end();
}

bool TriggerTracker::Tracking(const Contact& contact) {
    const auto it = Find(contact.first, contact.second);
    return it != tracked_.end() && it->phase != Phase::Ended;
}

void TriggerTracker::Step(const std::vector<Contact>& current) {
    DropEnded();
    merged_.clear();
    auto old = tracked_.begin();
    auto now = current.begin();
    // Both lists are sorted, so one pass is enough. With (1,2) and (1,4) kept and (1,4) and (2,3)
    // current, (1,2) becomes Exiting, (1,4) Staying and (2,3) Entering.
    while (old != tracked_.end() || now != current.end()) {
        const bool takeOld =
            now == current.end() ||
            (old != tracked_.end() &&
             Before(old->contact.first, old->contact.second, now->first, now->second));
        const bool same = !takeOld && old != tracked_.end() && old->contact.first == now->first &&
                          old->contact.second == now->second;
        if (takeOld) {
            merged_.push_back({old->contact, Phase::Exiting});
            ++old;
        } else {
            merged_.push_back({*now, same ? Phase::Staying : Phase::Entering});
            if (same)
                ++old;
            ++now;
        }
    }
    tracked_.swap(merged_);

    // Hooks may end contacts while this runs: each pair's phase is read
    // again just before it is told.
    ++telling_;
    for (std::size_t i = 0; i < tracked_.size(); ++i) {
        Tracked& tracked = tracked_[i];
        const Contact contact = tracked.contact;
        switch (tracked.phase) {
            case Phase::Exiting:
                // Marked before the call, so a hook that ends this collider's contacts does not
                // send a second Exit for the pair.
                tracked.phase = Phase::Ended;
                Deliver(Event::Exit, contact);
                break;
            case Phase::Entering:
                // Set before the call: set afterwards, it would overwrite an Ended left by a hook
                // and revive the contact.
                tracked.phase = Phase::Staying;
                Deliver(Event::Enter, contact);
                break;
            case Phase::Staying:
                Deliver(Event::Stay, contact);
                break;
            case Phase::Ended:
                break;
        }
    }
    --telling_;
    DropEnded();
}

void TriggerTracker::EndContactsOf(std::uint64_t order) {
    ++telling_;
    for (std::size_t i = 0; i < tracked_.size(); ++i) {
        Tracked& tracked = tracked_[i];
        if (tracked.phase == Phase::Ended ||
            (tracked.contact.first != order && tracked.contact.second != order)) {
            continue;
        }
        tracked.phase = Phase::Ended;
        // Tells a Deliver further up the stack that its own pair may have ended. A pair that Step
        // has yet to reach gets its Exit here, and Step then passes over it.
        ++endings_;
        const Contact contact = tracked.contact;
        Deliver(Event::Exit, contact);
    }
    --telling_;
    DropEnded();
}

void TriggerTracker::DropEnded() {
    if (telling_ == 0)
        std::erase_if(tracked_, [](const Tracked& t) { return t.phase == Phase::Ended; });
}

void TriggerTracker::Deliver(Event event, const Contact& contact) {
    struct Hook {
        const char* name;
        void (engine::Component::*call)(engine::Collider&);
    };
    const Hook hook =
        event == Event::Enter  ? Hook{"OnTriggerEnter", &engine::Component::OnTriggerEnter}
        : event == Event::Stay ? Hook{"OnTriggerStay", &engine::Component::OnTriggerStay}
                               : Hook{"OnTriggerExit", &engine::Component::OnTriggerExit};
    // The pair is searched for again only if this count has moved since. Exit is exempt from that
    // check, since its pair is already marked Ended when the event goes out.
    const std::uint64_t endings = endings_;
    const auto tell = [&](engine::GameObject& object, engine::Collider& other) {
        // Hooks may add components: walk by index, over the ones present now.
        const std::size_t count = object.componentCount();
        for (std::size_t i = 0; i < count; ++i) {
            engine::Component& component = object.component(i);
            if (!component.isActiveAndEnabled())
                continue;
            // An Exit sent meanwhile (a collider switched off by a hook) ends
            // the Enter or Stay still going out.
            if (event != Event::Exit && endings != endings_ && !Tracking(contact))
                return false;
            engine::Guarded([&] { return object.name + ": " + hook.name; },
                            [&] { (component.*hook.call)(other); });
        }
        return true;
    };
    // Tells the collider's own object, then the body's object if there is a different one. False
    // means the pair ended during an Enter or Stay, and nobody further is told.
    const auto side = [&](const ContactSide& self, const ContactSide& other) {
        engine::GameObject& own = self.collider->gameObject();
        if (!tell(own, *other.collider))
            return false;
        engine::GameObject* bodyObject = self.bodyObject.get();
        return bodyObject == nullptr || bodyObject == &own || tell(*bodyObject, *other.collider);
    };
    if (side(contact.a, contact.b))
        side(contact.b, contact.a);
}

}  // namespace physics

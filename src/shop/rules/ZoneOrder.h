#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace shopfloor {
class UnlockManager;
}

namespace shopfloor::shop {

/// The shop sells its unlock zones one at a time, so that walking about
/// never buys what the player did not choose: only the first zone in
/// `zones` not yet paid in full is open; every later one is switched off
/// (no trigger, no widget, no mat) until the zone before it is bought. A
/// zone paid in full builds its desk at every start whatever its place in
/// the order, and a restart opens the same zone, found from the saved
/// amounts.
///
/// A game saved while every zone was open may have paid into a zone that
/// is now closed and left too little for the open one: with no zone bought
/// yet, and the wallet and the money pile together short of what the open
/// zone still needs, the money paid into closed zones goes back to the
/// wallet (one log line). Nothing else of the saved game changes.
class ZoneOrder : public engine::Component {
public:
    /// The zones, in the order they open.
    std::vector<engine::Ref<UnlockManager>> zones;

    /// Closes every zone but the open one and mends a stranded game. Called
    /// once the zones stand, before their first frame.
    void OpenFirst();
    void Update() override;
    /// The zone for sale now; null once all are bought.
    UnlockManager* open() const { return open_.get(); }

private:
    /// The first zone not yet paid in full, opened; null when there is none.
    UnlockManager* FirstUnpaid();
    void GiveBackStrandedMoney();

    engine::Ref<UnlockManager> open_;
};

}  // namespace shopfloor::shop

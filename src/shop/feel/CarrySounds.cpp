/*
 * Compares the hand stack's count with the last one seen and plays one sound per change, however
 * many boxes moved in that frame.
 */
#include "shop/feel/CarrySounds.h"

#include "engine/RequiredPart.h"
#include "player/PickManager.h"
#include "presentation/OptionManager.h"

namespace shopfloor::shop {

void CarrySounds::Start() {
    // Boxes already in hand at the start make no sound.
    if (const auto* hands = engine::FetchRequiredPart<PickManager>(
            *this, {"AUDIO", "PickManager", "plays no carry sounds"}))
        carried_ = hands->currentCount;
}

void CarrySounds::LateUpdate() {
    const auto* hands = GetComponent<PickManager>();
    if (!hands || hands->currentCount == carried_)
        return;
    if (OptionManager* options = OptionManager::instance.get()) {
        if (hands->currentCount > carried_) {
            options->OnPackage();
        } else {
            options->OnPackagePut();
        }
    }
    // Kept up even without an options panel, so an old change does not sound later.
    carried_ = hands->currentCount;
}

}  // namespace shopfloor::shop

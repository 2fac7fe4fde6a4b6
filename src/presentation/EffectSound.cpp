/*
 * Calls the chosen sound method once at start, doing nothing without an options panel or a choice.
 */
#include "presentation/EffectSound.h"

namespace shopfloor::shop {

void EffectSound::Start() {
    if (OptionManager* options = OptionManager::instance.get(); options && sound) {
        (options->*sound)();
    }
}

}  // namespace shopfloor::shop

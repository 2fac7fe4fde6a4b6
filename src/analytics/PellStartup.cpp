/*
 * Passes the component's start on to PellSDK as a game start.
 */
#include "analytics/PellStartup.h"

#include "analytics/PellSDK.h"

namespace shopfloor {

void PellStartup::Start() {
    PellSDK::OnGameStarted(std::nullopt);
}

}  // namespace shopfloor

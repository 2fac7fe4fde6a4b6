/*
 * Sends recognisable test events through PellSDK, then writes a confirmation, which says only that
 * the call returned.
 */
#include "analytics/PellDebugUIScreenEvents.h"

namespace shopfloor {

void PellDebugUIScreenEvents::UpdateInfo() {
    SetText(message, {});
}

void PellDebugUIScreenEvents::SendStartEvent() {
    PellSDK::OnGameStarted("(!)_START_EVENT_DEBUG_(!)");
    SetText(message, "Start event sent successfully.");
}

void PellDebugUIScreenEvents::SendFinishEvent() {
    PellSDK::OnGameFinished(true, 999999.0f, "(!)_FINISH_EVENT_DEBUG_(!)", std::nullopt);
    SetText(message, "Finish event sent successfully.");
}

void PellDebugUIScreenEvents::SendCustomEvent() {
    // The list is passed as present even when empty, so the event then records an empty provider
    // list and not an absent one.
    PellSDK::TrackCustomEvent("(!)_CUSTOM_EVENT_DEBUG_(!)", std::nullopt, std::nullopt,
                              analyticsProviders);
    SetText(message, "Custom event sent successfully.");
}

}  // namespace shopfloor

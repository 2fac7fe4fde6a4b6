/*
 * Sends vibration requests to a platform bridge through a chain of handles, each looked up with
 * the one before it. Every request first runs SetUpOnce, so callers need no set-up call of their
 * own.
 */
#include "presentation/MultiHaptic.h"

#include "engine/PrefsStore.h"

namespace shopfloor {

engine::BridgeHandle MultiHaptic::playerClass;
engine::BridgeHandle MultiHaptic::currentActivity;
engine::BridgeHandle MultiHaptic::vibrator;
engine::VibrationBridge* MultiHaptic::bridge_ = nullptr;
bool MultiHaptic::setUp_ = false;

void MultiHaptic::UseBridge(engine::VibrationBridge* bridge) {
    bridge_ = bridge;
    setUp_ = false;
    // The handles came from the former bridge and must not reach the new one.
    playerClass.reset();
    currentActivity.reset();
    vibrator.reset();
}

void MultiHaptic::SetUpOnce() {
    if (setUp_)
        return;
    // Set before the lookups, so a failed one is not repeated until UseBridge clears the flag.
    setUp_ = true;
    // Without a bridge, or with a piece missing, vibrations quietly do nothing.
    if (!bridge_)
        return;
    playerClass = bridge_->FindPlayerClass();
    if (playerClass)
        currentActivity = bridge_->CurrentActivity(playerClass);
    if (currentActivity)
        vibrator = bridge_->VibratorService(currentActivity);
}

void MultiHaptic::HapTic(int h) {
    SetUpOnce();
    if (engine::Prefs::GetInt("Haptic") == 0)
        return;
    // Widened before multiplying, so a large level cannot overflow an int.
    Vibrate(static_cast<std::int64_t>(h) * 10);
}

void MultiHaptic::Vibrate(std::int64_t milliseconds) {
    SetUpOnce();
    if (bridge_ && vibrator)
        bridge_->Vibrate(vibrator, milliseconds);
}

void MultiHaptic::Cancel() {
    SetUpOnce();
    if (bridge_ && vibrator)
        bridge_->Cancel(vibrator);
}

}  // namespace shopfloor

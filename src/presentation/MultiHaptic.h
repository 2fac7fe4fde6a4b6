#pragma once
#include <cstdint>

#include "engine/VibrationBridge.h"

namespace shopfloor {

/// Short vibrations for game events: level 1 is a 10 ms touch, level 2 a
/// firmer 20 ms. Obeys the saved vibration switch "Haptic".
class MultiHaptic {
public:
    /// The player class, its current activity and the activity's vibration
    /// service, looked up once at the first use.
    static engine::BridgeHandle playerClass;
    static engine::BridgeHandle currentActivity;
    static engine::BridgeHandle vibrator;

    /// Vibrates for `h` × 10 ms when vibration is switched on.
    static void HapTic(int h);
    /// Vibrates for `milliseconds`, whatever the switch says.
    static void Vibrate(std::int64_t milliseconds);
    static void Cancel();
    static bool IsAndroid() { return true; }

    /// The platform's bridge (null: none). Setting it makes the next use look
    /// the three handles up again.
    static void UseBridge(engine::VibrationBridge* bridge);

private:
    static void SetUpOnce();

    static engine::VibrationBridge* bridge_;
    static bool setUp_;
};

}  // namespace shopfloor

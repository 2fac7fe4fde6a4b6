#pragma once
#include <cstdint>
#include <memory>

namespace engine {

/// An object on the far side of the vibration bridge (a Java object on a
/// phone); empty when the platform has no such thing.
using BridgeHandle = std::shared_ptr<void>;

/// The platform's vibration service, reached the way a phone reaches it: the
/// class hosting the running activity, that activity, and the activity's
/// vibration service. Every operation returns normally when something along
/// the way is missing.
class VibrationBridge {
public:
    virtual ~VibrationBridge() = default;

    virtual BridgeHandle FindPlayerClass() = 0;
    /// The player class's static field "currentActivity".
    virtual BridgeHandle CurrentActivity(const BridgeHandle& playerClass) = 0;
    /// The activity's system service "vibrator".
    virtual BridgeHandle VibratorService(const BridgeHandle& activity) = 0;
    /// The service's "vibrate" with one 64-bit number of milliseconds.
    virtual void Vibrate(const BridgeHandle& vibrator, std::int64_t milliseconds) = 0;
    /// The service's "cancel".
    virtual void Cancel(const BridgeHandle& vibrator) = 0;
};

}  // namespace engine

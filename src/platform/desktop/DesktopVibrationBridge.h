#pragma once
#include <cstdint>
#include <memory>

#include "engine/VibrationBridge.h"

namespace platform {

/// Vibration on a desktop: the first connected gamepad rumbles. The bridge's
/// three steps map onto SDL: the "player class" is SDL's game-controller
/// subsystem (present when it could be started), the "activity" an open
/// context on it, and the "vibrator" a rumble service that looks for the
/// first connected pad at each vibration. With no subsystem or no pad every
/// call returns normally and nothing shakes.
class DesktopVibrationBridge : public engine::VibrationBridge {
public:
    DesktopVibrationBridge();
    ~DesktopVibrationBridge() override;
    DesktopVibrationBridge(const DesktopVibrationBridge&) = delete;
    DesktopVibrationBridge& operator=(const DesktopVibrationBridge&) = delete;

    engine::BridgeHandle FindPlayerClass() override;
    engine::BridgeHandle CurrentActivity(const engine::BridgeHandle& playerClass) override;
    engine::BridgeHandle VibratorService(const engine::BridgeHandle& activity) override;
    void Vibrate(const engine::BridgeHandle& vibrator, std::int64_t milliseconds) override;
    void Cancel(const engine::BridgeHandle& vibrator) override;

private:
    class RumbleService;

    bool subsystem_ = false;
    // The handles handed out are these objects; a call is honoured only for
    // the very handle this bridge gave, so nothing is ever cast blindly.
    std::shared_ptr<int> subsystemHandle_;
    std::shared_ptr<int> contextHandle_;
    std::shared_ptr<RumbleService> service_;
};

}  // namespace platform

#pragma once
#include <cstdint>
#include <memory>

#include "engine/VibrationBridge.h"

namespace platform {

/// Vibration in a browser: the page's navigator.vibrate. The bridge's three
/// steps map onto the page: the "player class" is the page's navigator when
/// it can vibrate (a phone's browser; none on most desktops, and then every
/// call returns normally and nothing shakes), the "activity" the page, the
/// "vibrator" its vibrate call. Before the player's first touch of the page
/// the browser takes no buzz, and none is asked for.
class WebVibrationBridge : public engine::VibrationBridge {
public:
    engine::BridgeHandle FindPlayerClass() override;
    engine::BridgeHandle CurrentActivity(const engine::BridgeHandle& playerClass) override;
    engine::BridgeHandle VibratorService(const engine::BridgeHandle& activity) override;
    void Vibrate(const engine::BridgeHandle& vibrator, std::int64_t milliseconds) override;
    void Cancel(const engine::BridgeHandle& vibrator) override;

private:
    // The handles handed out are these objects; a call is honoured only for
    // the very handle this bridge gave, so nothing is ever cast blindly.
    std::shared_ptr<int> navigator_ = std::make_shared<int>(0);
    std::shared_ptr<int> page_ = std::make_shared<int>(1);
    std::shared_ptr<int> vibrate_ = std::make_shared<int>(2);
};

}  // namespace platform

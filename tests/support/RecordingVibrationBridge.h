#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/VibrationBridge.h"

namespace testing_support {

/// A vibration bridge that remembers what the game asked of it.
class RecordingVibrationBridge : public engine::VibrationBridge {
public:
    int lookUps = 0;
    int cancels = 0;
    std::vector<std::int64_t> vibrations;
    /// Makes the service look-up fail, as on a device without a vibrator.
    bool hasVibrator = true;

    engine::BridgeHandle FindPlayerClass() override {
        ++lookUps;
        return std::make_shared<int>(1);
    }
    engine::BridgeHandle CurrentActivity(const engine::BridgeHandle&) override {
        return std::make_shared<int>(2);
    }
    engine::BridgeHandle VibratorService(const engine::BridgeHandle&) override {
        return hasVibrator ? std::make_shared<int>(3) : nullptr;
    }
    void Vibrate(const engine::BridgeHandle&, std::int64_t milliseconds) override {
        vibrations.push_back(milliseconds);
    }
    void Cancel(const engine::BridgeHandle&) override { ++cancels; }
};

}  // namespace testing_support

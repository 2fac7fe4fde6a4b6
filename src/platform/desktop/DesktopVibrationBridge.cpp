/*
 * Rumbles a gamepad behind the three-step lookup of the vibration bridge. Each step hands out a
 * handle only in exchange for the one before it, so a subsystem that failed to start gives null at
 * the first step and null at the rest. Vibrate and Cancel accept the service's own handle and pass
 * through Rumble, which looks up the pad afresh each time.
 */
#include "platform/desktop/DesktopVibrationBridge.h"

#include <algorithm>
#include <limits>

#include <SDL2/SDL.h>

#include "engine/Log.h"

namespace platform {

/// Keeps the pad it rumbles open, since closing a pad stops its rumble.
class DesktopVibrationBridge::RumbleService {
public:
    // After the bridge's destructor has closed the pad, pad_ is null and this makes no SDL call,
    // even when a handle outlives the bridge.
    ~RumbleService() { Close(); }

    void Close() {
        if (pad_)
            SDL_GameControllerClose(pad_);
        pad_ = nullptr;
    }

    void Rumble(std::uint16_t strength, std::uint32_t milliseconds) {
        if (SDL_GameController* pad = FirstConnectedPad()) {
            SDL_GameControllerRumble(pad, strength, strength, milliseconds);
        }
    }

private:
    // Looks no further than the first game controller in SDL's list; null when there is none or it
    // cannot be opened.
    SDL_GameController* FirstConnectedPad() {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i))
                continue;
            // Instance ids are compared because a device index can pass to another pad when one is
            // plugged in or pulled out.
            if (pad_ && SDL_GameControllerGetAttached(pad_) &&
                SDL_JoystickGetDeviceInstanceID(i) ==
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_))) {
                return pad_;
            }
            // Another pad is first now; the old one is closed, which also ends its rumble.
            Close();
            pad_ = SDL_GameControllerOpen(i);
            return pad_;
        }
        Close();
        return nullptr;
    }

    SDL_GameController* pad_ = nullptr;
};

// The two int handles serve as unique addresses to compare; nothing here reads their values.
DesktopVibrationBridge::DesktopVibrationBridge()
    : subsystem_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0),
      subsystemHandle_(std::make_shared<int>(0)),
      contextHandle_(std::make_shared<int>(0)),
      service_(std::make_shared<RumbleService>()) {
    if (!subsystem_)
        engine::Log::Warning("HAPTIC: no gamepad rumble: {}", SDL_GetError());
}

DesktopVibrationBridge::~DesktopVibrationBridge() {
    // A handle may keep the service alive past the bridge; its pad must
    // close while the subsystem is still up.
    service_->Close();
    if (subsystem_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

engine::BridgeHandle DesktopVibrationBridge::FindPlayerClass() {
    return subsystem_ ? subsystemHandle_ : nullptr;
}

engine::BridgeHandle DesktopVibrationBridge::CurrentActivity(
    const engine::BridgeHandle& playerClass) {
    return playerClass && playerClass == subsystemHandle_ ? contextHandle_ : nullptr;
}

engine::BridgeHandle DesktopVibrationBridge::VibratorService(const engine::BridgeHandle& activity) {
    return activity && activity == contextHandle_ ? service_ : nullptr;
}

void DesktopVibrationBridge::Vibrate(const engine::BridgeHandle& vibrator,
                                     std::int64_t milliseconds) {
    if (!vibrator || vibrator != service_ || milliseconds <= 0)
        return;
    // Capped before narrowing: 4294967297 ms would otherwise wrap to 1 ms.
    const auto duration = static_cast<std::uint32_t>(
        std::min<std::int64_t>(milliseconds, std::numeric_limits<std::uint32_t>::max()));
    service_->Rumble(0xFFFF, duration);
}

void DesktopVibrationBridge::Cancel(const engine::BridgeHandle& vibrator) {
    if (!vibrator || vibrator != service_)
        return;
    // A rumble of zero strength replaces the running one and so stops it.
    service_->Rumble(0, 0);
}

}  // namespace platform

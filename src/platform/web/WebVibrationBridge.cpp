#include "platform/web/WebVibrationBridge.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace platform {
namespace {

EM_JS(int, PageCanVibrate, (), { return typeof navigator.vibrate == "function" ? 1 : 0; });

// Chromium refuses every buzz, with an error in the console, until the
// player has first touched the page; the game's buzzes before then (the
// figure takes devices while the first drag's finger is still down) are
// dropped here instead.
EM_JS(void, PageVibrate, (double milliseconds), {
    if (!navigator.userActivation || navigator.userActivation.hasBeenActive)
        navigator.vibrate(milliseconds);
});

// The browser takes whole milliseconds up to its own limit (Chromium: 10 s).
constexpr std::int64_t kLongest = 10000;

}  // namespace

engine::BridgeHandle WebVibrationBridge::FindPlayerClass() {
    return PageCanVibrate() ? navigator_ : nullptr;
}

engine::BridgeHandle WebVibrationBridge::CurrentActivity(const engine::BridgeHandle& playerClass) {
    return playerClass == navigator_ ? page_ : nullptr;
}

engine::BridgeHandle WebVibrationBridge::VibratorService(const engine::BridgeHandle& activity) {
    return activity == page_ ? vibrate_ : nullptr;
}

void WebVibrationBridge::Vibrate(const engine::BridgeHandle& vibrator, std::int64_t milliseconds) {
    if (vibrator == vibrate_ && milliseconds > 0)
        PageVibrate(static_cast<double>(std::min(milliseconds, kLongest)));
}

void WebVibrationBridge::Cancel(const engine::BridgeHandle& vibrator) {
    if (vibrator == vibrate_)
        PageVibrate(0);
}

}  // namespace platform

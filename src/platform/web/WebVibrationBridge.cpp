#include "platform/web/WebVibrationBridge.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace platform {
namespace {

EM_JS(int, PageCanVibrate, (), { return typeof navigator.vibrate == "function" ? 1 : 0; });

EM_JS(void, PageVibrate, (double milliseconds), { navigator.vibrate(milliseconds); });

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

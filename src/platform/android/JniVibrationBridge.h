#pragma once
#include <jni.h>

#include <string>

#include "engine/VibrationBridge.h"

namespace platform {

/// The phone's vibration service through the Java bridge: the app's player
/// class, its static field "currentActivity", the activity's system service
/// "vibrator", and that service's "vibrate(long)" and "cancel()".
/// Built only for Android.
class JniVibrationBridge : public engine::VibrationBridge {
public:
    /// `playerClass` is the JNI name of the class hosting the running
    /// activity, e.g. "com/shopfloor/PlayerActivity".
    JniVibrationBridge(JavaVM* vm, std::string playerClass);

    engine::BridgeHandle FindPlayerClass() override;
    engine::BridgeHandle CurrentActivity(const engine::BridgeHandle& playerClass) override;
    engine::BridgeHandle VibratorService(const engine::BridgeHandle& activity) override;
    void Vibrate(const engine::BridgeHandle& vibrator, std::int64_t milliseconds) override;
    void Cancel(const engine::BridgeHandle& vibrator) override;

private:
    JNIEnv* Env() const;
    /// Keeps `local` alive beyond this call as a global reference; empty for null.
    engine::BridgeHandle Keep(JNIEnv* env, jobject local) const;

    JavaVM* vm_;
    std::string playerClass_;
};

}  // namespace platform

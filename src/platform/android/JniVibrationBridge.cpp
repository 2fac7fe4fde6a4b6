/*
 * Reaches the phone's vibrator through JNI in a chain: player class, current activity, vibrator
 * service, then vibrate or cancel on that service. Each step takes the handle the previous one
 * returned, and a failed step yields an empty handle that the next accepts and passes on as empty.
 * Handles hold global references, so they stay valid between calls and across threads, while the
 * JNIEnv is fetched afresh in every call because it belongs to one thread.
 */
#include "platform/android/JniVibrationBridge.h"

#include "engine/Log.h"

namespace platform {
namespace {

jobject Object(const engine::BridgeHandle& handle) {
    return static_cast<jobject>(handle.get());
}

// A Java exception left pending would poison every later call on this thread.
bool Failed(JNIEnv* env, const char* what) {
    // Must run after each JNI call that can throw, before the next ordinary one. It clears the
    // exception, so the caller only has to stop.
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    engine::Log::Warning("VIBRATION: {} failed on the Java side", what);
    return true;
}

}  // namespace

JniVibrationBridge::JniVibrationBridge(JavaVM* vm, std::string playerClass)
    : vm_(vm), playerClass_(std::move(playerClass)) {}

// A thread the VM already knows gets its environment from GetEnv; any other is attached first.
// Null means there is no VM or attaching failed.
JNIEnv* JniVibrationBridge::Env() const {
    if (!vm_)
        return nullptr;
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        return env;
#ifdef __ANDROID__
    const jint attached = vm_->AttachCurrentThread(&env, nullptr);
#else
    // The desktop JDK's header declares the out-parameter as void**.
    const jint attached = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    return attached == JNI_OK ? env : nullptr;
}

// Takes over `local`: the local reference is deleted here, so callers must not use it afterwards.
engine::BridgeHandle JniVibrationBridge::Keep(JNIEnv* env, jobject local) const {
    if (!local)
        return nullptr;
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    JavaVM* vm = vm_;
    // The deleter captures the VM pointer, not the bridge, so a handle may outlive the bridge. It
    // looks up the environment again because the last owner may let go on another thread.
    return engine::BridgeHandle(global, [vm](void* object) {
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
            env->DeleteGlobalRef(static_cast<jobject>(object));
        }
    });
}

engine::BridgeHandle JniVibrationBridge::FindPlayerClass() {
    JNIEnv* env = Env();
    if (!env)
        return nullptr;
    jclass playerClass = env->FindClass(playerClass_.c_str());
    if (Failed(env, "finding the player class"))
        return nullptr;
    return Keep(env, playerClass);
}

engine::BridgeHandle JniVibrationBridge::CurrentActivity(const engine::BridgeHandle& playerClass) {
    JNIEnv* env = Env();
    if (!env || !playerClass)
        return nullptr;
    jclass type = static_cast<jclass>(Object(playerClass));
    jfieldID field = env->GetStaticFieldID(type, "currentActivity", "Landroid/app/Activity;");
    if (Failed(env, "finding currentActivity") || !field)
        return nullptr;
    jobject activity = env->GetStaticObjectField(type, field);
    if (Failed(env, "reading currentActivity"))
        return nullptr;
    return Keep(env, activity);
}

engine::BridgeHandle JniVibrationBridge::VibratorService(const engine::BridgeHandle& activity) {
    JNIEnv* env = Env();
    if (!env || !activity)
        return nullptr;
    jclass type = env->GetObjectClass(Object(activity));
    jmethodID getSystemService =
        env->GetMethodID(type, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
    // DeleteLocalRef is among the few JNI calls allowed with an exception pending, so the class
    // reference can go before the lookup is checked.
    env->DeleteLocalRef(type);
    if (Failed(env, "finding getSystemService") || !getSystemService)
        return nullptr;
    jstring name = env->NewStringUTF("vibrator");
    jobject service = env->CallObjectMethod(Object(activity), getSystemService, name);
    env->DeleteLocalRef(name);
    if (Failed(env, "getSystemService(\"vibrator\")"))
        return nullptr;
    return Keep(env, service);
}

void JniVibrationBridge::Vibrate(const engine::BridgeHandle& vibrator, std::int64_t milliseconds) {
    JNIEnv* env = Env();
    if (!env || !vibrator)
        return;
    jclass type = env->GetObjectClass(Object(vibrator));
    jmethodID vibrate = env->GetMethodID(type, "vibrate", "(J)V");
    env->DeleteLocalRef(type);
    if (Failed(env, "finding vibrate") || !vibrate)
        return;
    // The "(J)V" signature takes a Java long, and a variadic call converts nothing to fit, hence
    // the explicit jlong.
    env->CallVoidMethod(Object(vibrator), vibrate, static_cast<jlong>(milliseconds));
    Failed(env, "vibrate");
}

void JniVibrationBridge::Cancel(const engine::BridgeHandle& vibrator) {
    JNIEnv* env = Env();
    if (!env || !vibrator)
        return;
    jclass type = env->GetObjectClass(Object(vibrator));
    jmethodID cancel = env->GetMethodID(type, "cancel", "()V");
    env->DeleteLocalRef(type);
    if (Failed(env, "finding cancel") || !cancel)
        return;
    env->CallVoidMethod(Object(vibrator), cancel);
    // There is no result to hand back; the check is here to clear and log an exception.
    Failed(env, "cancel");
}

}  // namespace platform

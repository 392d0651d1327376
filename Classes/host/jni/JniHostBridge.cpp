/*
 * Answers each host question with one static Java call: a JniStaticMethod is built from the class
 * and method names, checked with isValid, called, and any Java exception is cleared before the
 * result is used.
 */
#include "host/jni/JniHostBridge.h"

#include "platform/jni/JniHelper.h"
#include "platform/jni/JniStaticMethod.h"

JniHostBridge::JniHostBridge(std::string activityClass, std::string deviceUtilClass)
    : _activityClass(std::move(activityClass)), _deviceUtilClass(std::move(deviceUtilClass)) {}

bool JniHostBridge::isMusicEnabled() {
    engine::JniStaticMethod method(_activityClass.c_str(), "isMusicEnabled", "()Z");
    if (!method.isValid()) {
        return true;
    }
    JNIEnv* env = method.env();
    const jboolean enabled = env->CallStaticBooleanMethod(method.javaClass(), method.method());
    // After a throw `enabled` holds no meaningful value, and most JNI calls are illegal while an
    // exception is pending, so this check must come before the result is read.
    if (engine::JniHelper::clearPendingException(env, "isMusicEnabled")) {
        return true;
    }
    return enabled == JNI_TRUE;
}

void JniHostBridge::exitGame() {
    engine::JniStaticMethod method(_activityClass.c_str(), "exitGame", "()V");
    if (!method.isValid()) {
        return;
    }
    method.env()->CallStaticVoidMethod(method.javaClass(), method.method());
    engine::JniHelper::clearPendingException(method.env(), "exitGame");
}

std::string JniHostBridge::deviceString(const std::string& name) {
    engine::JniStaticMethod method(_deviceUtilClass.c_str(), name.c_str(), "()Ljava/lang/String;");
    if (!method.isValid()) {
        return "";
    }
    JNIEnv* env = method.env();
    auto text =
        static_cast<jstring>(env->CallStaticObjectMethod(method.javaClass(), method.method()));
    if (engine::JniHelper::clearPendingException(env, name.c_str())) {
        return "";
    }
    std::string value = engine::JniHelper::toUtf8(env, text);
    // The text is already copied into `value`; releasing the reference now keeps repeated calls
    // within one long native frame from filling the local reference table.
    if (text) {
        env->DeleteLocalRef(text);
    }
    return value;
}

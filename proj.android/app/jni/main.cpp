// Entry point of the native library on Android: hands the VM to the engine and makes the Java
// host answer the game's host calls.
#include "host/HostBridge.h"
#include "host/jni/JniHostBridge.h"
#include "platform/jni/JniHelper.h"

#include <jni.h>

#include <memory>

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    HostBridge::install(std::make_shared<JniHostBridge>());
    return JNI_VERSION_1_6;
}

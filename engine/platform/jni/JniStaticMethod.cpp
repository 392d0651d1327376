/*
 * Resolves class, then method, stopping at the first failure.
 */
#include "platform/jni/JniStaticMethod.h"

#include "base/Log.h"
#include "platform/jni/JniHelper.h"

namespace engine {

JniStaticMethod::JniStaticMethod(const char* className, const char* methodName,
                                 const char* signature) {
    _env = JniHelper::getEnv();
    if (!_env) {
        return;
    }
    _class = _env->FindClass(className);
    if (!_class) {
        // A failed lookup leaves a Java exception pending, which would disturb the caller's next
        // JNI call.
        _env->ExceptionClear();
        log("JNI: class %s not found", className);
        return;
    }
    _method = _env->GetStaticMethodID(_class, methodName, signature);
    if (!_method) {
        _env->ExceptionClear();
        log("JNI: static method %s.%s%s not found", className, methodName, signature);
    }
}

JniStaticMethod::~JniStaticMethod() {
    // On a native thread that stays attached, local references would otherwise pile up.
    if (_env && _class) {
        _env->DeleteLocalRef(_class);
    }
}

} // namespace engine

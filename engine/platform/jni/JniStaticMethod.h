#pragma once

#include <jni.h>

namespace engine {

/// A static Java method found by class name ("com/example/Host"), method name and JNI
/// signature ("()Z") for one call. The lookup is made afresh every time, on the calling
/// thread. A missing VM, class or method leaves it invalid, with the Java exception cleared
/// and a log line. Holds a local reference to the class until it is destroyed.
class JniStaticMethod {
public:
    JniStaticMethod(const char* className, const char* methodName, const char* signature);
    ~JniStaticMethod();
    JniStaticMethod(const JniStaticMethod&) = delete;
    JniStaticMethod& operator=(const JniStaticMethod&) = delete;

    bool isValid() const { return _method != nullptr; }
    JNIEnv* env() const { return _env; }
    jclass javaClass() const { return _class; }
    jmethodID method() const { return _method; }

private:
    JNIEnv* _env = nullptr;
    jclass _class = nullptr;
    jmethodID _method = nullptr;
};

} // namespace engine

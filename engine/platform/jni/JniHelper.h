#pragma once

#include <jni.h>

#include <string>

namespace engine {

/// The process's Java VM and the small conversions every JNI call needs. Only in builds with
/// a JDK or the Android NDK.
class JniHelper {
public:
    /// Remembers the VM; the Android host calls it from JNI_OnLoad, tests after creating one.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    /// The calling thread's JNIEnv, attaching the thread to the VM when it is not yet (a
    /// thread attached here is detached again when it ends). Null, with a log line, when there
    /// is no VM or the attach fails.
    static JNIEnv* getEnv();

    /// When a Java exception is pending: logs it with `what`, clears it and returns true.
    static bool clearPendingException(JNIEnv* env, const char* what);

    /// The text of `text` as UTF-8 (converted from Java's UTF-16, so characters outside the
    /// basic plane come out as four-byte sequences and a lone surrogate as U+FFFD). Empty for
    /// a null string.
    static std::string toUtf8(JNIEnv* env, jstring text);
};

} // namespace engine

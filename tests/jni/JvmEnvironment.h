#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

/// Starts one Java VM for the whole test program (a VM cannot be started twice in a process)
/// with the host classes of this suite on its class path, and hands it to the engine's JNI
/// helper. The class path comes from the build (VANTOR_JNI_CLASSPATH).
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override;

    static JavaVM* vm() { return sVm; }
    /// The test thread's JNIEnv.
    static JNIEnv* env();

    /// Static fields of the stand-in host classes, read and written by the tests.
    static int getStaticInt(const char* className, const char* field);
    static void setStaticInt(const char* className, const char* field, int value);
    static void setStaticBoolean(const char* className, const char* field, bool value);

private:
    static JavaVM* sVm;
};

/*
 * Creates the Java VM before the first test and gives the tests access to static fields of Java
 * classes. SetUp stores the VM in sVm, env() derives the calling thread's JNIEnv from it, and the
 * field accessors go through env() and findClass. They may be used only after SetUp has succeeded
 * and on a thread attached to the VM.
 */
#include "JvmEnvironment.h"

#include "platform/jni/JniHelper.h"

JavaVM* JvmEnvironment::sVm = nullptr;

namespace {
// Registered before main runs; gtest calls SetUp once, before the first test.
::testing::Environment* const gJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Returns a local reference that the caller has to delete, or null after recording a test failure.
jclass findClass(JNIEnv* env, const char* className) {
    jclass found = env->FindClass(className);
    if (!found) {
        // FindClass leaves a Java exception pending, and most JNI calls are not allowed until it
        // is cleared.
        env->ExceptionClear();
        ADD_FAILURE() << "test class " << className << " not on the class path";
    }
    return found;
}
} // namespace

void JvmEnvironment::SetUp() {
    // The option below points into this string, so it must live until the VM is created.
    std::string classPath = std::string("-Djava.class.path=") + VANTOR_JNI_CLASSPATH;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    // The VM's own checks of every JNI call we make: misuse aborts the test program.
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;

    JNIEnv* env = nullptr;
    const jint result = JNI_CreateJavaVM(&sVm, reinterpret_cast<void**>(&env), &args);
    ASSERT_EQ(result, JNI_OK) << "JNI_CreateJavaVM failed";
    engine::JniHelper::setJavaVM(sVm);
}

JNIEnv* JvmEnvironment::env() {
    void* env = nullptr;
    // GetEnv also fails on a thread that is not attached to the VM.
    if (!sVm || sVm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

int JvmEnvironment::getStaticInt(const char* className, const char* field) {
    JNIEnv* e = env();
    jclass cls = findClass(e, className);
    if (!cls) {
        // findClass has already failed the test; the number just ends the call.
        return -1;
    }
    const jint value = e->GetStaticIntField(cls, e->GetStaticFieldID(cls, field, "I"));
    e->DeleteLocalRef(cls);
    return value;
}

void JvmEnvironment::setStaticInt(const char* className, const char* field, int value) {
    JNIEnv* e = env();
    jclass cls = findClass(e, className);
    if (!cls) {
        return;
    }
    e->SetStaticIntField(cls, e->GetStaticFieldID(cls, field, "I"), value);
    e->DeleteLocalRef(cls);
}

void JvmEnvironment::setStaticBoolean(const char* className, const char* field, bool value) {
    JNIEnv* e = env();
    jclass cls = findClass(e, className);
    if (!cls) {
        return;
    }
    e->SetStaticBooleanField(cls, e->GetStaticFieldID(cls, field, "Z"),
                             value ? JNI_TRUE : JNI_FALSE);
    e->DeleteLocalRef(cls);
}

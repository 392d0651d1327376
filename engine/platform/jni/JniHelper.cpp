/*
 * Gives native code access to the Java VM from whichever thread it runs on. The VM pointer is
 * atomic and shared by all threads, whereas a JNIEnv belongs to one thread, so `getEnv` asks the
 * VM for it on every call. The other helpers work on an env the caller passes in.
 */
#include "platform/jni/JniHelper.h"

#include "base/Log.h"

#include <atomic>
#include <vector>

namespace engine {

namespace {

std::atomic<JavaVM*> gJavaVM{nullptr};

// Detaches, when its thread ends, a thread that getEnv attached: a native thread left
// attached keeps the VM from shutting down.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment tAttachment;

// Writes one code point in one to four bytes, the lead byte carrying the top bits and each
// following byte six more. 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    gJavaVM = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return gJavaVM;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = gJavaVM;
    if (!vm) {
        log("JNI: no Java VM");
        return nullptr;
    }
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    // Only a detached thread can be helped by attaching; other errors, such as an unsupported JNI
    // version, end here.
    if (status != JNI_EDETACHED) {
        log("JNI: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    // The NDK's jni.h declares the first argument JNIEnv**, the JDK's void**.
#ifdef __ANDROID__
    const jint result = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (result != JNI_OK) {
        log("JNI: could not attach the thread to the Java VM (%d)", static_cast<int>(result));
        return nullptr;
    }
    // Recorded only for a thread attached here; one that was already attached stays under the
    // control of whoever attached it.
    tAttachment.vm = vm;
    return attached;
}

bool JniHelper::clearPendingException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    // Printed first: it shows the Java type and message on the VM's error stream.
    env->ExceptionDescribe();
    // With an exception pending most JNI calls are not allowed, so it has to go before the env is
    // used again.
    env->ExceptionClear();
    log("JNI: %s threw an exception", what);
    return true;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) {
        return "";
    }
    const jsize length = env->GetStringLength(text);
    // The units are copied into this vector, so no Java buffer has to be released afterwards.
    std::vector<jchar> units(static_cast<std::size_t>(length));
    if (length > 0) {
        env->GetStringRegion(text, 0, length, units.data());
    }
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const unsigned long unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The low half is then skipped.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace engine

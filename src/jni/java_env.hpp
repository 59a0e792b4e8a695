#pragma once
// Small JNI helpers shared by the bridge: the JNIEnv of the calling thread, strings in and out
// as UTF-16, exceptions taken and described, and a global reference that releases itself.
//
// Rule for every caller: after each JNI call that can throw, look for a pending exception and
// take it (takeException); nothing here leaves one pending.

#include <jni.h>

#include <string>
#include <string_view>
#include <utility>

namespace jni {

/// The calling thread's JNIEnv, or nullptr when the thread is not attached to `vm`.
[[nodiscard]] JNIEnv* envOf(JavaVM* vm);

/// A new local java.lang.String holding `text` (UTF-8) as UTF-16; nullptr with the exception
/// taken when the JVM could not make it.
[[nodiscard]] jstring newJavaString(JNIEnv* env, std::string_view text);

/// The text of a Java string as UTF-8; "" for null.
[[nodiscard]] std::string fromJavaString(JNIEnv* env, jstring text);

/// Takes the pending exception off the thread and returns it as a local reference (nullptr when
/// none is pending).
[[nodiscard]] jthrowable takeException(JNIEnv* env);

/// The exception's toString() ("java.lang.IllegalStateException: message"); never leaves an
/// exception pending, even when toString itself throws.
[[nodiscard]] std::string describe(JNIEnv* env, jthrowable exception);

/// Throws a new Java exception of `className` (e.g. "java/lang/IllegalStateException") with
/// `message` in the calling thread, for a native method to return with. The message goes in as
/// UTF-16 (ThrowNew would take modified UTF-8 and mangle characters outside the 16-bit range).
void throwJava(JNIEnv* env, const char* className, std::string_view message);

/// Owns one JNI global reference. Release it on a thread attached to the same VM.
class GlobalRef {
public:
    GlobalRef() = default;
    GlobalRef(JNIEnv* env, jobject object) : ref_(object ? env->NewGlobalRef(object) : nullptr) {}
    GlobalRef(GlobalRef&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
    GlobalRef& operator=(GlobalRef&& other) noexcept {
        std::swap(ref_, other.ref_);
        return *this;
    }
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    /// The reference must have been released (reset) before: a destructor has no JNIEnv.
    ~GlobalRef() = default;

    void reset(JNIEnv* env) {
        if (ref_) env->DeleteGlobalRef(ref_);
        ref_ = nullptr;
    }
    [[nodiscard]] jobject get() const { return ref_; }
    [[nodiscard]] explicit operator bool() const { return ref_ != nullptr; }

private:
    jobject ref_ = nullptr;
};

}  // namespace jni

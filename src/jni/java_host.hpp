#pragma once
// The native host as a Java object: a host call runs the public void method of that name with as
// many String parameters as the call has arguments (0 to 3) on the object given by
// GameBridge.setHost (the activity on a phone).
//
// Threads: the game thread only (setTarget, call), and that thread is a Java thread: the game
// runs inside GameBridge's native methods. Method ids are cached per (name, argument count) for
// the current target's class, which is held by a global reference; setTarget forgets them.
//
// Failures. No target, a name that is no Java method name, or no public instance method of that
// name and count other than java.lang.Object's own (NoSuchMethodError, also when the host method
// itself throws it), is the missing method: HostCallError, which the caller's policy handles. Any
// other exception the host method throws is logged once, as one error line with its message, and
// the call counts as made. No exception is left pending on the thread.

#include <jni.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "jni/java_env.hpp"
#include "platform/core/log.hpp"
#include "platform/services/native_host.hpp"

namespace jni {

class JavaHost final : public platform::NativeHost {
public:
    /// `env` is the loading thread's, used to look up the JDK classes the host needs.
    JavaHost(JavaVM* vm, JNIEnv* env);
    /// The references are released only by release(): at process exit there may be no VM.
    ~JavaHost() override = default;
    JavaHost(const JavaHost&) = delete;
    JavaHost& operator=(const JavaHost&) = delete;

    /// The object whose methods are the host methods; null: no host (every call fails).
    void setTarget(JNIEnv* env, jobject target);
    [[nodiscard]] bool hasTarget() const { return static_cast<bool>(target_); }

    /// Where failures of host methods are logged (standard error when none).
    void setLog(std::shared_ptr<platform::Log> log) { log_ = std::move(log); }

    void call(std::string_view method, std::span<const std::string_view> args) override;

    /// Releases every global reference (the target and the JDK classes).
    void release(JNIEnv* env);

private:
    /// The method id for (name, count), nullptr when the target has no such public method.
    jmethodID lookup(JNIEnv* env, std::string_view method, std::size_t count);
    /// Public, not static, and not one of java.lang.Object's own (wait, notify...).
    [[nodiscard]] bool isHostMethod(JNIEnv* env, jmethodID id);
    void logFailure(std::string_view line);

    JavaVM* vm_;
    GlobalRef target_;
    GlobalRef targetClass_;
    GlobalRef noSuchMethodError_;            ///< java.lang.NoSuchMethodError
    GlobalRef objectClass_;                  ///< java.lang.Object
    jmethodID getModifiers_ = nullptr;       ///< java.lang.reflect.Method.getModifiers()
    jmethodID getDeclaringClass_ = nullptr;  ///< java.lang.reflect.Method.getDeclaringClass()
    std::map<std::pair<std::string, std::size_t>, jmethodID, std::less<>> methods_;
    std::shared_ptr<platform::Log> log_;
};

/// Whether `name` can name a Java method at all: not empty, no NUL, none of . ; [ / < > (so the
/// constructor "<init>" and class initialiser "<clinit>" can never be reached), no character
/// outside the 16-bit range (JNI's modified UTF-8 would mangle it).
[[nodiscard]] bool isJavaMethodName(std::string_view name);

}  // namespace jni

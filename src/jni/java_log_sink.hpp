#pragma once
// Log lines handed to a Java listener (GameBridge.LogListener: `void line(int level, String
// text)`, level 0 information, 1 error), so an app can put them in the system log and a test
// can read them. Lines written on a thread that is not attached to the VM reach the other sinks
// only. An exception the listener throws is dropped.

#include <jni.h>

#include <mutex>

#include "jni/java_env.hpp"
#include "platform/core/log.hpp"

namespace jni {

class JavaLogSink final : public platform::LogSink {
public:
    explicit JavaLogSink(JavaVM* vm) : vm_(vm) {}

    /// Game thread. Null removes the listener.
    void setListener(JNIEnv* env, jobject listener);
    void release(JNIEnv* env) { setListener(env, nullptr); }

    void write(platform::LogLevel level, std::string_view text) override;

private:
    JavaVM* vm_;
    std::mutex mutex_;  ///< guards the listener against a line written on another thread
    GlobalRef listener_;
    jmethodID line_ = nullptr;
};

}  // namespace jni

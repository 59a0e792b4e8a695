#include "jni/java_log_sink.hpp"

namespace jni {

void JavaLogSink::setListener(JNIEnv* env, jobject listener) {
    const std::lock_guard lock(mutex_);
    listener_.reset(env);
    line_ = nullptr;
    if (!listener) return;
    jclass type = env->GetObjectClass(listener);
    jmethodID line = env->GetMethodID(type, "line", "(ILjava/lang/String;)V");
    env->DeleteLocalRef(type);
    if (jthrowable e = takeException(env)) {
        env->DeleteLocalRef(e);
        return;
    }
    listener_ = GlobalRef(env, listener);
    line_ = line;
}

void JavaLogSink::write(platform::LogLevel level, std::string_view text) {
    JNIEnv* env = envOf(vm_);
    if (!env) return;
    const std::lock_guard lock(mutex_);
    if (!listener_ || !line_) return;
    // A line may be written while the caller still holds an exception it is about to handle:
    // set it aside so the call below is legal, and put it back after.
    jthrowable pending = takeException(env);
    jstring s = newJavaString(env, text);
    if (s) {
        env->CallVoidMethod(listener_.get(), line_, level == platform::LogLevel::Error ? 1 : 0, s);
        if (jthrowable e = takeException(env)) env->DeleteLocalRef(e);
        env->DeleteLocalRef(s);
    }
    if (pending) {
        env->Throw(pending);
        env->DeleteLocalRef(pending);
    }
}

}  // namespace jni

/*
 * Wraps the JNI calls that can fail so that callers get a plain result. Strings pass through the
 * UTF-8 and UTF-16 converters, and each failure is taken off the thread by takeException, because
 * most JNI functions may not be called while an exception is pending. throwJava is the one helper
 * that ends with an exception pending, on purpose.
 */
#include "jni/java_env.hpp"

#include "jni/utf16.hpp"

namespace jni {

JNIEnv* envOf(JavaVM* vm) {
    void* env = nullptr;
    // GetEnv only asks; it never attaches the thread, so a plain native thread gets nullptr here.
    if (!vm || vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

jstring newJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    // char16_t and jchar are both 16-bit unsigned code units.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                               static_cast<jsize>(units.size()));
    if (jthrowable e = takeException(env)) {
        env->DeleteLocalRef(e);
        return nullptr;
    }
    return s;
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // GetStringRegion copies without pinning, and throws only for a bad range, which this is not.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (jthrowable e = takeException(env)) {
        env->DeleteLocalRef(e);
        return {};
    }
    return utf16ToUtf8(units);
}

jthrowable takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return nullptr;
    // ExceptionOccurred makes the local reference first, since after ExceptionClear there is
    // nothing left to fetch.
    jthrowable e = env->ExceptionOccurred();
    env->ExceptionClear();
    return e;
}

// The exception must already be off the thread, as the calls below are not legal with one pending.
// Every failure on the way falls back to the fixed text.
std::string describe(JNIEnv* env, jthrowable exception) {
    if (!exception) return "no exception";
    std::string text = "a Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (jthrowable e = takeException(env)) env->DeleteLocalRef(e);
    if (!throwable) return text;
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    if (jthrowable e = takeException(env)) env->DeleteLocalRef(e);
    if (toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(exception, toString));
        if (jthrowable e = takeException(env)) {
            env->DeleteLocalRef(e);
        } else if (s) {
            text = fromJavaString(env, s);
        }
        if (s) env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(throwable);
    return text;
}

void throwJava(JNIEnv* env, const char* className, std::string_view message) {
    // An exception still pending would make FindClass illegal, so the new one replaces it.
    if (jthrowable e = takeException(env)) env->DeleteLocalRef(e);
    jclass type = env->FindClass(className);
    if (!type) return;  // FindClass left its own NoClassDefFoundError pending: thrown instead
    jstring text = newJavaString(env, message);
    jmethodID make = env->GetMethodID(type, "<init>", "(Ljava/lang/String;)V");
    if (make && text) {
        auto thrown = static_cast<jthrowable>(env->NewObject(type, make, text));
        // If the constructor itself threw, that exception stays pending and reaches Java instead.
        if (thrown && !env->ExceptionCheck()) env->Throw(thrown);
        if (thrown) env->DeleteLocalRef(thrown);
    }
    if (text) env->DeleteLocalRef(text);
    env->DeleteLocalRef(type);
}

}  // namespace jni

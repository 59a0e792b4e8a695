/*
 * Turns a host call into a reflective-style JNI call. call() checks the request, lookup() finds
 * the method id by name and argument count and remembers the outcome, and isHostMethod() filters
 * what JNI finds. The ids in the cache hold only for the class of the current target, so setTarget
 * drops target, class and cache together. Problems found before the method runs end in missing(),
 * which throws; most later ones end in logFailure(), which returns.
 */
#include "jni/java_host.hpp"

#include <iostream>
#include <string>

namespace jni {

namespace {

constexpr jint kPublic = 0x0001;  // java.lang.reflect.Modifier.PUBLIC
constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

// The JNI signature of a void method taking count strings: 0 gives "()V", 2 gives
// "(Ljava/lang/String;Ljava/lang/String;)V".
std::string signatureFor(std::size_t count) {
    std::string s = "(";
    for (std::size_t i = 0; i < count; ++i) s += "Ljava/lang/String;";
    return s + ")V";
}

[[noreturn]] void missing(std::string_view method, std::size_t count, std::string_view why) {
    throw platform::HostCallError("host method \"" + std::string(method) + "\" with " +
                                  std::to_string(count) + " String argument" +
                                  (count == 1 ? "" : "s") + ": " + std::string(why));
}

}  // namespace

bool isJavaMethodName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || c == '.' || c == ';' || c == '[' || c == '/' || c == '<' || c == '>')
            return false;
        // Four-byte sequences encode U+10000 and above: U+1F600 starts with 0xF0, and 0xF0 & 0xF8
        // is 0xF0. Three-byte leads such as 0xE2 pass.
        if ((b & 0xF8) == 0xF0) return false;  // the lead byte of a 4-byte UTF-8 sequence
    }
    return true;
}

// The classes are kept as global references because local ones end with the native call that made
// them. The two method ids belong to java.lang.reflect.Method and serve isHostMethod.
JavaHost::JavaHost(JavaVM* vm, JNIEnv* env) : vm_(vm) {
    jclass error = env->FindClass("java/lang/NoSuchMethodError");
    jclass object = env->FindClass("java/lang/Object");
    jclass method = env->FindClass("java/lang/reflect/Method");
    if (error) noSuchMethodError_ = GlobalRef(env, error);
    if (object) objectClass_ = GlobalRef(env, object);
    if (method) {
        getModifiers_ = env->GetMethodID(method, "getModifiers", "()I");
        getDeclaringClass_ = env->GetMethodID(method, "getDeclaringClass", "()Ljava/lang/Class;");
    }
    if (jthrowable e = takeException(env)) {
        env->DeleteLocalRef(e);
        getModifiers_ = getDeclaringClass_ = nullptr;  // no host method can then be vouched for
    }
    for (jclass c : {error, object, method})
        if (c) env->DeleteLocalRef(c);
}

void JavaHost::setTarget(JNIEnv* env, jobject target) {
    // Reset before assigning: GlobalRef's move assignment swaps, so an old reference would land in
    // the temporary, whose destructor does not release it, and leak.
    target_.reset(env);
    targetClass_.reset(env);
    // Cached ids, and cached failures too, were found on the old class and say nothing about the
    // new one.
    methods_.clear();
    if (!target) return;
    target_ = GlobalRef(env, target);
    jclass type = env->GetObjectClass(target);
    targetClass_ = GlobalRef(env, type);
    env->DeleteLocalRef(type);
}

void JavaHost::release(JNIEnv* env) {
    setTarget(env, nullptr);
    noSuchMethodError_.reset(env);
    objectClass_.reset(env);
}

bool JavaHost::isHostMethod(JNIEnv* env, jmethodID id) {
    if (!getModifiers_ || !getDeclaringClass_ || !objectClass_) return false;
    // JNI does not tell a method's access from its id, so the id is turned into a
    // java.lang.reflect.Method and asked.
    jobject reflected =
        env->ToReflectedMethod(static_cast<jclass>(targetClass_.get()), id, JNI_FALSE);
    if (jthrowable e = takeException(env)) {
        env->DeleteLocalRef(e);
        if (reflected) env->DeleteLocalRef(reflected);
        return false;
    }
    if (!reflected) return false;
    const jint modifiers = env->CallIntMethod(reflected, getModifiers_);
    jthrowable failed = takeException(env);
    // The second call is made only if the first did not throw; failed then holds whichever
    // exception came up, and one check below covers both.
    jobject declaring = failed ? nullptr : env->CallObjectMethod(reflected, getDeclaringClass_);
    if (!failed) failed = takeException(env);
    env->DeleteLocalRef(reflected);
    // Object's own wait() and notify() are public void methods too, but never host methods.
    const bool ofObject = declaring && env->IsSameObject(declaring, objectClass_.get());
    if (declaring) env->DeleteLocalRef(declaring);
    if (failed) {
        env->DeleteLocalRef(failed);
        return false;
    }
    return (modifiers & kPublic) != 0 && (modifiers & kStatic) == 0 && !ofObject;
}

// Needs a target, since targetClass_ is passed to JNI unchecked; call() tests that first. The
// count is part of the key because overloads with one and two strings have different ids.
jmethodID JavaHost::lookup(JNIEnv* env, std::string_view method, std::size_t count) {
    auto key = std::make_pair(std::string(method), count);
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    const std::string signature = signatureFor(count);
    jmethodID id = env->GetMethodID(static_cast<jclass>(targetClass_.get()), key.first.c_str(),
                                    signature.c_str());
    if (jthrowable e = takeException(env)) {  // NoSuchMethodError
        env->DeleteLocalRef(e);
        id = nullptr;
    }
    // GetMethodID also finds private and protected methods; only public ones are host methods.
    if (id && !isHostMethod(env, id)) id = nullptr;
    // A null id is stored as well, so a method that is not there is searched for once per target
    // and later calls fail from the map.
    methods_.emplace(std::move(key), id);
    return id;
}

void JavaHost::call(std::string_view method, std::span<const std::string_view> args) {
    const std::size_t count = args.size();
    // This limit also protects the three-element values array below.
    if (count > 3) missing(method, count, "a host method takes at most 3");
    JNIEnv* env = envOf(vm_);
    if (!env) missing(method, count, "not called on a Java thread");
    if (!target_) missing(method, count, "no host set");
    if (!isJavaMethodName(method)) missing(method, count, "not a Java method name");
    jmethodID id = lookup(env, method, count);
    if (!id) missing(method, count, "the host has no such public void method");

    // The frame collects the argument strings and the thrown exception, and PopLocalFrame frees
    // them together on each way out. Without it they would pile up until the surrounding native
    // method returns to Java.
    if (env->PushLocalFrame(static_cast<jint>(count) + 2) != 0) {
        if (jthrowable e = takeException(env)) env->DeleteLocalRef(e);
        logFailure("host method \"" + std::string(method) + "\" not called: out of Java memory");
        return;
    }
    jvalue values[3] = {};
    for (std::size_t i = 0; i < count; ++i) {
        values[i].l = newJavaString(env, args[i]);
        if (!values[i].l) {
            env->PopLocalFrame(nullptr);
            logFailure("host method \"" + std::string(method) +
                       "\" not called: its arguments could not be made Java strings");
            return;
        }
    }
    env->CallVoidMethodA(target_.get(), id, values);
    jthrowable thrown = takeException(env);
    if (!thrown) {
        env->PopLocalFrame(nullptr);
        return;
    }
    const bool isMissing =
        noSuchMethodError_ &&
        env->IsInstanceOf(thrown, static_cast<jclass>(noSuchMethodError_.get())) == JNI_TRUE;
    // The text must be made before the frame is popped, as thrown is a local reference inside it.
    const std::string what = describe(env, thrown);
    env->PopLocalFrame(nullptr);
    // missing() throws a C++ exception, so it comes after the pop; thrown earlier it would leave
    // the frame pushed.
    if (isMissing) missing(method, count, what);
    logFailure("host method \"" + std::string(method) + "\" failed: " + what);
}

void JavaHost::logFailure(std::string_view line) {
    if (log_) {
        log_->error(line);
    } else {
        std::cerr << "error: " << line << "\n";
    }
}

}  // namespace jni

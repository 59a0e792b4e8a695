#pragma once
// A JVM started inside a benchmark program on the bridge's jar and the game library of the build
// (CARGO_BRIDGE_JAR, CARGO_BRIDGE_LIBRARY_DIR), with cargo.bridge.GameBridge loaded: what the
// benchmarks that drive the game through GameBridge share.

#include <jni.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench_jvm {

/// Prints what the JVM threw, as `program` failing at `what`; true when it threw.
inline bool failed(const char* program, JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    std::fprintf(stderr, "%s: %s failed:\n", program, what);
    env->ExceptionDescribe();
    return true;
}

/// A Java string of a path, made from UTF-16 as the bridge makes its strings.
inline jstring javaString(JNIEnv* env, const std::filesystem::path& path) {
    const std::u16string text = path.u16string();
    return env->NewString(reinterpret_cast<const jchar*>(text.data()),
                          static_cast<jsize>(text.size()));
}

/// Starts the JVM (its own signal handling off, -Xrs, so this program keeps its own) and loads
/// GameBridge; false, said on stderr, when either fails.
inline bool startBridge(const char* program, JavaVM*& vm, JNIEnv*& env, jclass& gameBridge) {
    std::string classPath = "-Djava.class.path=" CARGO_BRIDGE_JAR;
    std::string libraryPath = "-Djava.library.path=" CARGO_BRIDGE_LIBRARY_DIR;
    std::string noSignals = "-Xrs";
    JavaVMOption options[] = {{classPath.data(), nullptr}, {libraryPath.data(), nullptr},
                              {noSignals.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    void* made = nullptr;
    if (JNI_CreateJavaVM(&vm, &made, &args) != JNI_OK) {
        std::fprintf(stderr, "%s: no JVM starts\n", program);
        return false;
    }
    env = static_cast<JNIEnv*>(made);
    gameBridge = env->FindClass("cargo/bridge/GameBridge");
    return !failed(program, env, "loading cargo.bridge.GameBridge");
}

}  // namespace bench_jvm

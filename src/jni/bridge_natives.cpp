// The native methods of cargo.bridge.GameBridge: each turns its Java arguments into C++ ones,
// runs the bridge's operation and turns any C++ exception into a Java one, so that nothing
// unwinds through the JVM.

#include <jni.h>

#include <array>

#include "jni/game_bridge.hpp"
#include "platform/services/native_host.hpp"

namespace jni {

namespace {

/// Runs `body` on the bridge within a game-thread scope (unless `anyThread`), with every error
/// thrown back to Java.
template <class R, class F>
R guardedCall(JNIEnv* env, const char* what, bool anyThread, R fallback, F&& body) {
    // Checked ahead of the try block, since neither the scope nor the body can run without a
    // bridge.
    GameBridge* bridge = theBridge();
    if (!bridge) {
        throwJava(env, "java/lang/IllegalStateException", "the game library is not loaded");
        return fallback;
    }
    try {
        // These calls make no scope, so they neither claim the game thread nor meet the busy
        // check. That is what lets a host method call sendMessage while a frame is running, and
        // lets audio be pulled from a thread of its own.
        if (anyThread) return body(*bridge);
        // Made inside the try because its constructor throws IllegalState for a wrong thread or a
        // nested call. On an error in the body the scope is unwound before a handler runs, so the
        // bridge is no longer busy when the Java exception is raised.
        const GameBridge::GameThreadScope scope(*bridge, what);
        return body(*bridge);
    } catch (const IllegalState& e) {
        // Handlers are tried in order, so the bridge's own types stand ahead of the general one.
        // Their text goes out unchanged because the messages built here and in the bridge already
        // name the operation; the general handlers add that prefix themselves.
        throwJava(env, "java/lang/IllegalStateException", e.what());
    } catch (const IllegalArgument& e) {
        throwJava(env, "java/lang/IllegalArgumentException", e.what());
    } catch (const std::exception& e) {
        throwJava(env, "java/lang/RuntimeException",
                  std::string("GameBridge.") + what + ": " + e.what());
    } catch (...) {
        throwJava(env, "java/lang/RuntimeException",
                  std::string("GameBridge.") + what + ": an unknown error");
    }
    // Reached only after a throwJava. The Java caller sees the pending exception and not this
    // value, which merely gives the native method something to return.
    return fallback;
}

// The zeros only satisfy guardedCall, which needs a result type; they never reach Java.
template <class F>
void guardedVoid(JNIEnv* env, const char* what, F&& body) {
    guardedCall(env, what, false, 0, [&](GameBridge& b) {
        body(b);
        return 0;
    });
}

// Must be called inside a guarded body, where its throw becomes an IllegalArgumentException such
// as "GameBridge.start: assetRoot is null".
std::string stringArgument(JNIEnv* env, jstring s, const char* what, const char* name) {
    if (!s) throw IllegalArgument(std::string("GameBridge.") + what + ": " + name + " is null");
    return fromJavaString(env, s);
}

void JNICALL setHost(JNIEnv* env, jclass, jobject host) {
    guardedVoid(env, "setHost", [&](GameBridge& b) { b.setHost(env, host); });
}

void JNICALL setLogListener(JNIEnv* env, jclass, jobject listener) {
    guardedVoid(env, "setLogListener", [&](GameBridge& b) { b.setLogListener(env, listener); });
}

void JNICALL sendMessage(JNIEnv* env, jclass, jstring objectName, jstring methodName,
                         jstring value) {
    guardedCall(env, "sendMessage", true, 0, [&](GameBridge& b) {
        b.sendMessage(env, objectName, methodName, value);
        return 0;
    });
}

jint JNICALL audio(JNIEnv* env, jclass, jshortArray pcm) {
    return guardedCall(env, "audio", true, jint{0},
                       [&](GameBridge& b) -> jint { return b.pullAudio(env, pcm); });
}

void JNICALL start(JNIEnv* env, jclass, jstring assetRoot, jstring prefsPath, jint width,
                   jint height) {
    // The strings are converted inside the body so that a null one is reported to Java. C++ does
    // not fix the order in which arguments are evaluated, so with both paths null either may be
    // the one named.
    guardedVoid(env, "start", [&](GameBridge& b) {
        b.start(stringArgument(env, assetRoot, "start", "assetRoot"),
                stringArgument(env, prefsPath, "start", "prefsPath"), width, height);
    });
}

void JNICALL frame(JNIEnv* env, jclass, jdouble seconds) {
    guardedVoid(env, "frame", [&](GameBridge& b) { b.frame(seconds); });
}

void JNICALL surfaceCreated(JNIEnv* env, jclass) {
    guardedVoid(env, "surfaceCreated", [&](GameBridge& b) { b.surfaceCreated(); });
}

void JNICALL touch(JNIEnv* env, jclass, jint id, jint phase, jfloat x, jfloat y) {
    guardedVoid(env, "touch", [&](GameBridge& b) { b.touch(id, phase, x, y); });
}

void JNICALL key(JNIEnv* env, jclass, jint code, jboolean down) {
    guardedVoid(env, "key", [&](GameBridge& b) { b.key(code, down == JNI_TRUE); });
}

void JNICALL resize(JNIEnv* env, jclass, jint width, jint height) {
    guardedVoid(env, "resize", [&](GameBridge& b) { b.resize(width, height); });
}

void JNICALL pause(JNIEnv* env, jclass) {
    guardedVoid(env, "pause", [&](GameBridge& b) { b.pause(); });
}

void JNICALL resume(JNIEnv* env, jclass) {
    guardedVoid(env, "resume", [&](GameBridge& b) { b.resume(); });
}

void JNICALL stop(JNIEnv* env, jclass) {
    guardedVoid(env, "stop", [&](GameBridge& b) { b.stop(); });
}

jint JNICALL run(JNIEnv* env, jclass, jobjectArray args) {
    return guardedCall(env, "run", false, jint{2}, [&](GameBridge& b) -> jint {
        if (!args) throw IllegalArgument("GameBridge.run: args is null");
        std::vector<std::string> words;
        const jsize count = env->GetArrayLength(args);
        for (jsize i = 0; i < count; ++i) {
            auto word = static_cast<jstring>(env->GetObjectArrayElement(args, i));
            // A pending Java exception has to be dealt with before the next ordinary JNI call, so
            // it is checked before the word is even tested for null.
            if (jthrowable e = takeException(env)) {
                env->DeleteLocalRef(e);
                throw IllegalArgument("GameBridge.run: args cannot be read");
            }
            // A null element is refused with its index counted from 0: a null second word is
            // reported as args[1].
            if (!word)
                throw IllegalArgument("GameBridge.run: args[" + std::to_string(i) + "] is null");
            words.push_back(fromJavaString(env, word));
            // Local references otherwise last until the native method returns, so a long argument
            // list would pile them up.
            env->DeleteLocalRef(word);
        }
        return b.run(words);
    });
}

// JNI takes non-const char* for the names and signatures of the table.
template <std::size_t N>
char* text(const char (&s)[N]) {
    return const_cast<char*>(s);
}

}  // namespace

bool registerGameBridgeNatives(JNIEnv* env) {
    jclass type = env->FindClass("cargo/bridge/GameBridge");
    if (!type) {
        // A failed FindClass leaves a Java exception pending. It is taken here so that the caller
        // learns of the failure from the result alone.
        if (jthrowable e = takeException(env)) env->DeleteLocalRef(e);
        return false;
    }
    // Each signature must match the native declaration in the Java class exactly: "([S)I" takes a
    // short[] and returns an int, "(IZ)V" takes an int and a boolean and returns nothing. A
    // mismatch makes the registration fail. The array size must follow the table, as a size too
    // large would leave null entries at its end.
    const std::array<JNINativeMethod, 14> methods = {{
        {text("setHost"), text("(Ljava/lang/Object;)V"), reinterpret_cast<void*>(&setHost)},
        {text("setLogListener"), text("(Lcargo/bridge/GameBridge$LogListener;)V"),
         reinterpret_cast<void*>(&setLogListener)},
        {text("sendMessage"), text("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&sendMessage)},
        {text("audio"), text("([S)I"), reinterpret_cast<void*>(&audio)},
        {text("start"), text("(Ljava/lang/String;Ljava/lang/String;II)V"),
         reinterpret_cast<void*>(&start)},
        {text("frame"), text("(D)V"), reinterpret_cast<void*>(&frame)},
        {text("surfaceCreated"), text("()V"), reinterpret_cast<void*>(&surfaceCreated)},
        {text("touch"), text("(IIFF)V"), reinterpret_cast<void*>(&touch)},
        {text("key"), text("(IZ)V"), reinterpret_cast<void*>(&key)},
        {text("resize"), text("(II)V"), reinterpret_cast<void*>(&resize)},
        {text("pause"), text("()V"), reinterpret_cast<void*>(&pause)},
        {text("resume"), text("()V"), reinterpret_cast<void*>(&resume)},
        {text("stop"), text("()V"), reinterpret_cast<void*>(&stop)},
        {text("run"), text("([Ljava/lang/String;)I"), reinterpret_cast<void*>(&run)},
    }};
    const jint status =
        env->RegisterNatives(type, methods.data(), static_cast<jint>(methods.size()));
    // DeleteLocalRef is among the few JNI calls allowed while an exception is pending, so the
    // class reference can go first. The exception is then dropped and the failure stays in the
    // status.
    env->DeleteLocalRef(type);
    if (jthrowable e = takeException(env)) env->DeleteLocalRef(e);
    return status == JNI_OK;
}

}  // namespace jni

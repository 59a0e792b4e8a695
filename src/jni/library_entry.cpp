// The entry of libcargo_game.so: the JVM calls JNI_OnLoad when GameBridge loads the library.
// It makes the process's bridge and registers GameBridge's native methods by table, so the
// library exports no Java_* names and links the bridge from its static room.

#include <jni.h>

#include "jni/game_bridge.hpp"
#include "jni/java_env.hpp"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = jni::envOf(vm);
    if (!env) return JNI_ERR;
    jni::makeBridge(vm, env);
    return jni::registerGameBridgeNatives(env) ? JNI_VERSION_1_6 : JNI_ERR;
}

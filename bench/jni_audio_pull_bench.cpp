// Heap allocations of one pull of the game's sound through GameBridge.audio, as an app's audio
// writer makes it: a JVM in this program loads the game library, starts the game on its own
// assets (the menu and its music), and each round runs a frame of 1/60 s, then pulls everything
// it made in buffers of odd sizes. Only the pulling thread's allocations are counted (the JVM's
// compiler and collector threads allocate as they please); the frames are not counted.
//
// figure jni-audio-pull-allocations = heap allocations per call of GameBridge.audio (goal: 0)

#include <jni.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench_support.hpp"
#include "bridge_jvm.hpp"

namespace {

struct Bridge {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass type = nullptr;
    jmethodID audio = nullptr, frame = nullptr;
    std::array<jshortArray, 6> buffers{};
};
Bridge g_bridge;

bool failed(JNIEnv* env, const char* what) {
    return bench_jvm::failed("jni_audio_pull_bench", env, what);
}
using bench_jvm::javaString;

/// Starts the JVM and the game; false (said on stderr) when it cannot.
bool startGame() {
    if (!bench_jvm::startBridge("jni_audio_pull_bench", g_bridge.vm, g_bridge.env, g_bridge.type))
        return false;
    JNIEnv* e = g_bridge.env;
    g_bridge.audio = e->GetStaticMethodID(g_bridge.type, "audio", "([S)I");
    g_bridge.frame = e->GetStaticMethodID(g_bridge.type, "frame", "(D)V");
    const jmethodID start = e->GetStaticMethodID(g_bridge.type, "start",
                                                 "(Ljava/lang/String;Ljava/lang/String;II)V");
    if (failed(e, "finding GameBridge's methods")) return false;

    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() /
        ("cargo-jni-audio-pull-bench-" + std::to_string(::getpid()) + ".db");
    const jstring assets = javaString(e, CARGO_ASSETS);
    const jstring prefsPath = javaString(e, prefs);
    e->CallStaticVoidMethod(g_bridge.type, start, assets, prefsPath, jint{1280}, jint{720});
    if (failed(e, "GameBridge.start")) return false;
    const std::array<jsize, 6> frames = {1, 7, 97, 441, 1023, 4801};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const jshortArray local = e->NewShortArray(frames[i] * 2 + 1);
        g_bridge.buffers[i] = static_cast<jshortArray>(e->NewGlobalRef(local));
        e->DeleteLocalRef(local);
    }
    return !failed(e, "making the buffers");
}

void BM_PullAudio(benchmark::State& state) {
    JNIEnv* env = g_bridge.env;
    std::uint64_t allocations = 0, calls = 0, pulled = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        env->CallStaticVoidMethod(g_bridge.type, g_bridge.frame, jdouble{1.0 / 60.0});
        state.ResumeTiming();
        // Everything the frame made, in buffers of the sizes in turn.
        for (;;) {
            const jshortArray pcm = g_bridge.buffers[next++ % g_bridge.buffers.size()];
            const bench::ThreadAllocationScope scope;
            const jint n = env->CallStaticIntMethod(g_bridge.type, g_bridge.audio, pcm);
            allocations += scope.count();
            ++calls;
            if (failed(env, "GameBridge.audio")) {
                state.SkipWithError("GameBridge.audio threw");
                return;
            }
            pulled += static_cast<std::uint64_t>(n);
            if (n == 0) break;
        }
    }
    if (pulled == 0) state.SkipWithError("the game made no sound to pull");
    state.counters["allocations"] =
        calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
    state.counters["frames_per_call"] =
        calls ? static_cast<double>(pulled) / static_cast<double>(calls) : 0.0;
}
BENCHMARK(BM_PullAudio);

}  // namespace

int main(int argc, char** argv) {
    if (!startGame()) return 1;
    // The first calls of each kind find their way through the JVM once (class and method
    // lookups, the interpreter's first runs); a second of game time settles them.
    for (int i = 0; i < 60; ++i) {
        g_bridge.env->CallStaticVoidMethod(g_bridge.type, g_bridge.frame, jdouble{1.0 / 60.0});
        for (const jshortArray pcm : g_bridge.buffers)
            (void)g_bridge.env->CallStaticIntMethod(g_bridge.type, g_bridge.audio, pcm);
    }
    if (failed(g_bridge.env, "warming up")) return 1;
    bench::Session session(argc, argv);
    session.run();
    session.figure("jni-audio-pull-allocations",
                   session.results().counter("BM_PullAudio", "allocations"), 0);
    // The JVM stays up to the end of the process: it can only be destroyed once, and nothing
    // after this needs it gone.
    return session.finish();
}

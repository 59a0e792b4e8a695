// Drawing speed and heap allocations of GameBridge.frame as an app's GL thread calls it: a JVM in
// this program loads the game library, the game is started through GameBridge at 1280 x 720 on
// the shipped gameplay scene (its build list turned so that the scene comes first: level 1 with
// vehicle 0), and every frame is drawn by the bridge into the OpenGL ES 3.0 context current on
// this thread: a surfaceless EGL context on Mesa's software driver, its frames going to a
// framebuffer of the screen's size bound before each call, as a GLSurfaceView binds its own.
// After the level's camera intro the accelerator is held (the Up key), so the frames timed are
// of the vehicle driving.
//
// Each frame is timed from the call of GameBridge.frame (the game's step and the drawing) to the
// end of glFinish; the figure is the median over 300 frames after the intro and 30 more to warm
// up. It is compared with the desktop renderer's render-fps-gameplay, measured in the same run
// by render_fps_bench (--only gameplay --no-two-cores) in a child process, in turns with the
// bridge's timed frames (three rounds, the medians compared). The process's CPU time per frame
// of both sides is printed beside the figures: it moves less than the frame rate when other work
// shares the machine.
// Allocations are counted on this thread alone (the JVM's compiler and collector threads
// allocate as they please) over 30 more frames, each one's call stack looked up: those made in
// the GL driver are reported apart from the program's own, which are the figure.
//
// figure jni-frame-draw-fps          = frames per second through GameBridge.frame, gameplay
// figure jni-frame-draw-ratio        = jni-frame-draw-fps / render-fps-gameplay (goal: >= 0.9)
// figure jni-frame-allocations       = the program's heap allocations per frame (goal: 0)
//
// jni_frame_draw_bench [--pictures DIR] [--no-baseline]
// DIR/jni-gameplay.png is the last warm-up frame, to look at; --no-baseline leaves the desktop
// renderer's run out (the ratio is then not printed).

#include <jni.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "bridge_jvm.hpp"
#include "render/egl_context.hpp"
#include "render/gl.hpp"
#include "render/image_io.hpp"
#include "render/offscreen_target.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrame = 1.0 / 60.0;
/// Game seconds before the accelerator is pressed: the level's camera intro lasts 6.5 s.
constexpr double kIntroSeconds = 7.0;
/// Seconds of driving before the timed frames.
constexpr int kWarmFrames = 30;
constexpr int kTimedFrames = 300;
constexpr int kCountedFrames = 30;
/// Frames run with no GL context current, to time the game's step alone.
constexpr int kStepFrames = 60;
/// Rounds of the desktop renderer's run and the bridge's timed frames, in turn.
constexpr int kRounds = 3;
constexpr jint kKeyUp = 19;  // android.view.KeyEvent.KEYCODE_DPAD_UP

struct Bridge {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass type = nullptr;
    jmethodID frame = nullptr, key = nullptr, stop = nullptr;
};
Bridge g_bridge;

bool failed(JNIEnv* env, const char* what) {
    return bench_jvm::failed("jni_frame_draw_bench", env, what);
}
using bench_jvm::javaString;

/// The game's assets with the gameplay scene at build index 0, in `root`.
void makeAssetRoot(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const fs::path assets = CARGO_ASSETS;
    fs::create_directories(root / "scenes");
    // Copies: a build list names only files within its own folder.
    fs::copy_file(assets / "scenes" / "gameplay.json", root / "scenes" / "gameplay.json");
    fs::copy_file(assets / "scenes" / "menu.json", root / "scenes" / "menu.json");
    fs::create_directory_symlink(assets / "resources", root / "resources");
    FILE* list = std::fopen((root / "scenes" / "build.json").c_str(), "w");
    if (!list) throw std::runtime_error("cannot write the build list");
    std::fputs("{\"scenes\": [\"gameplay.json\", \"menu.json\"]}\n", list);
    std::fclose(list);
}

bool startGame(const std::filesystem::path& assets, const std::filesystem::path& prefs) {
    if (!bench_jvm::startBridge("jni_frame_draw_bench", g_bridge.vm, g_bridge.env, g_bridge.type))
        return false;
    JNIEnv* e = g_bridge.env;
    g_bridge.frame = e->GetStaticMethodID(g_bridge.type, "frame", "(D)V");
    g_bridge.key = e->GetStaticMethodID(g_bridge.type, "key", "(IZ)V");
    g_bridge.stop = e->GetStaticMethodID(g_bridge.type, "stop", "()V");
    const jmethodID surfaceCreated = e->GetStaticMethodID(g_bridge.type, "surfaceCreated", "()V");
    const jmethodID start = e->GetStaticMethodID(g_bridge.type, "start",
                                                 "(Ljava/lang/String;Ljava/lang/String;II)V");
    if (failed(e, "finding GameBridge's methods")) return false;
    e->CallStaticVoidMethod(g_bridge.type, surfaceCreated);
    if (failed(e, "GameBridge.surfaceCreated")) return false;
    e->CallStaticVoidMethod(g_bridge.type, start, javaString(e, assets), javaString(e, prefs),
                            jint{kWidth}, jint{kHeight});
    return !failed(e, "GameBridge.start");
}

/// The desktop renderer's gameplay run: render-fps-gameplay and its CPU time per frame.
struct Desktop {
    double fps = 0.0;
    double cpuMsPerFrame = 0.0;
};

/// render_fps_bench's gameplay run in a child process; fps 0 when it gave none.
Desktop desktopGameplay() {
    const std::string command =
        std::string("'") + CARGO_RENDER_FPS_BENCH + "' --only gameplay --no-two-cores";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return {};
    Desktop d;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        double value = 0.0;
        if (std::sscanf(line, "figure render-fps-gameplay = %lf", &value) == 1) d.fps = value;
        // "render-fps-gameplay 92.4 fps (goal >= 120, 28.60 ms of CPU a frame), ..."
        (void)std::sscanf(line, "render-fps-gameplay %lf fps (goal >= 120, %lf ms", &value,
                          &d.cpuMsPerFrame);
    }
    if (pclose(child) != 0) d.fps = 0.0;
    return d;
}

struct Result {
    double fps = 0.0;
    double allocationsPerFrame = 0.0;
    double driverAllocationsPerFrame = 0.0;
    double anyAllocationsPerTimedFrame = 0.0;  ///< this thread's, driver included, timed frames
    double cpuMsPerFrame = 0.0;  ///< every thread of the process, per timed frame
    double stepMs = 0.0;  ///< a frame with no context: the game's step and the bridge alone
};

bool callFrame() {
    g_bridge.env->CallStaticVoidMethod(g_bridge.type, g_bridge.frame, jdouble{kFrame});
    return !failed(g_bridge.env, "GameBridge.frame");
}


double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Drives the level: the accelerator held a third of the time, so the vehicle goes on along
/// the level at a modest speed however many frames are drawn.
bool driveFrame(int frame) {
    const int phase = frame % 60;
    if (phase == 0 || phase == 20) {
        g_bridge.env->CallStaticVoidMethod(g_bridge.type, g_bridge.key, kKeyUp,
                                           phase == 0 ? JNI_TRUE : JNI_FALSE);
        if (failed(g_bridge.env, "GameBridge.key")) return false;
    }
    return callFrame();
}

/// The game's frames through GameBridge, in the order the measurement needs them.
class BridgeFrames {
public:
    BridgeFrames(render::EglContext& context, const render::OffscreenTarget& target)
        : context_(context), target_(target) {}

    /// The camera intro, then the first frames of driving.
    bool warmUp(const std::filesystem::path& pictures) {
        for (int i = 0; i < static_cast<int>(kIntroSeconds / kFrame); ++i) {
            target_.bind();
            if (!callFrame()) return false;
        }
        for (int i = 0; i < kWarmFrames; ++i) {
            target_.bind();
            if (!driveFrame(driven_++)) return false;
        }
        return picture(pictures, "jni-gameplay.png");
    }

    /// The median frame rate of kTimedFrames frames.
    std::optional<double> timed(std::uint64_t& allocations) {
        std::vector<double> seconds;
        seconds.reserve(kTimedFrames);
        const double cpu = processCpuSeconds();
        for (int i = 0; i < kTimedFrames; ++i) {
            target_.bind();
            const bench::ThreadAllocationScope scope;
            const auto start = std::chrono::steady_clock::now();
            if (!driveFrame(driven_++)) return std::nullopt;
            glFinish();
            const auto end = std::chrono::steady_clock::now();
            allocations += scope.count();
            seconds.push_back(std::chrono::duration<double>(end - start).count());
        }
        cpuSeconds += processCpuSeconds() - cpu;
        timedFrames += kTimedFrames;
        return 1.0 / median(std::move(seconds));
    }

    /// Milliseconds of a frame with no GL context current (the game's step and the bridge).
    std::optional<double> stepOnly() {
        render::EglContext::releaseCurrent();
        std::vector<double> seconds;
        for (int i = 0; i < kStepFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!driveFrame(driven_++)) return std::nullopt;
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        context_.makeCurrent();
        return 1000.0 * median(std::move(seconds));
    }

    /// This thread's allocations per drawn frame, the program's own and the driver's.
    bool counted(Result& r) {
        const bench::DriverAllocationSplit split;
        const std::uint64_t own = split.ownOnThisThread(), driver = split.driverOnThisThread();
        for (int i = 0; i < kCountedFrames; ++i) {
            target_.bind();
            if (!driveFrame(driven_++)) return false;
            glFinish();
        }
        r.allocationsPerFrame =
            static_cast<double>(split.ownOnThisThread() - own) / kCountedFrames;
        r.driverAllocationsPerFrame =
            static_cast<double>(split.driverOnThisThread() - driver) / kCountedFrames;
        return true;
    }

    bool picture(const std::filesystem::path& pictures, const char* name) const {
        if (pictures.empty()) return true;
        std::filesystem::create_directories(pictures);
        return render::writePng(pictures / name, target_.read());
    }

    /// The process's CPU time over the timed frames (every thread of the driver's included).
    double cpuSeconds = 0.0;
    int timedFrames = 0;

private:
    render::EglContext& context_;
    const render::OffscreenTarget& target_;
    int driven_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path pictures;
    bool baseline = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) pictures = argv[++i];
        if (std::strcmp(argv[i], "--no-baseline") == 0) baseline = false;
    }  // other arguments (Google Benchmark's, from scripts/bench) are not for this program

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("cargo-jni-frame-draw-bench-" + std::to_string(::getpid()));
    std::optional<Result> result;
    std::vector<double> bridge, desktop, desktopCpu;
    try {
        makeAssetRoot(folder / "assets");
        // The app's context: OpenGL ES 3.0, current on this thread, the game thread.
        render::EglContext context(render::ShaderTarget::Es30);
        const render::OffscreenTarget target({kWidth, kHeight});
        BridgeFrames frames(context, target);
        Result r;
        std::uint64_t allocations = 0;
        bool ok = startGame(folder / "assets", folder / "preferences.db") && frames.warmUp(pictures);
        // Rounds of the two sides in turn, so that both see the machine as it is then.
        for (int round = 0; ok && round < kRounds; ++round) {
            if (baseline) {
                const Desktop d = desktopGameplay();
                if (d.fps > 0.0) {
                    desktop.push_back(d.fps);
                    desktopCpu.push_back(d.cpuMsPerFrame);
                }
            }
            const std::optional<double> fps = frames.timed(allocations);
            ok = fps.has_value();
            if (ok) bridge.push_back(*fps);
        }
        const std::optional<double> step = ok ? frames.stepOnly() : std::nullopt;
        ok = step && frames.counted(r) && frames.picture(pictures, "jni-gameplay-end.png");
        if (ok) {
            r.fps = median(bridge);
            r.stepMs = *step;
            r.cpuMsPerFrame = 1000.0 * frames.cpuSeconds / std::max(frames.timedFrames, 1);
            r.anyAllocationsPerTimedFrame =
                static_cast<double>(allocations) / (kRounds * kTimedFrames);
            result = r;
        }
        if (g_bridge.env) {
            g_bridge.env->CallStaticVoidMethod(g_bridge.type, g_bridge.stop);
            (void)failed(g_bridge.env, "GameBridge.stop");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jni_frame_draw_bench: %s\n", e.what());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!result) return 1;
    if (baseline && desktop.empty())
        std::fprintf(stderr, "jni_frame_draw_bench: render_fps_bench gave no render-fps-gameplay\n");

    const Result& r = *result;
    const double desktopFps = median(desktop);
    if (!desktop.empty())
        std::printf("render-fps-gameplay in this run: %.1f fps, %.2f ms of CPU a frame (medians of "
                    "%zu runs); GameBridge.frame: %.1f fps, %.2f ms of CPU a frame\n",
                    desktopFps, median(desktopCpu), desktop.size(), r.fps, r.cpuMsPerFrame);
    std::printf("jni-frame-draw-fps %.1f fps (%.2f ms of CPU a frame; goal >= 90 %% of the desktop renderer's "
                "render-fps-gameplay, %.1f fps in this run); allocations per frame %.2f (goal 0), "
                "%.1f more in the GL driver; this thread's allocations per timed frame, the "
                "driver's included: %.1f; a frame that draws nothing takes %.3f ms\n",
                r.fps, r.cpuMsPerFrame, desktopFps, r.allocationsPerFrame, r.driverAllocationsPerFrame,
                r.anyAllocationsPerTimedFrame, r.stepMs);
    std::printf("figure jni-frame-draw-fps = %.1f\n", r.fps);
    if (desktopFps > 0.0) std::printf("figure jni-frame-draw-ratio = %.3f\n", r.fps / desktopFps);
    std::printf("figure jni-frame-allocations = %.2f\n", r.allocationsPerFrame);
    // The JVM stays up to the end of the process: it can only be destroyed once.
    return r.fps > 0.0 ? 0 : 1;
}

// Drawing speed of the renderer on Mesa's software driver, offscreen at 1280 x 720, on three
// scenes:
//   fixture      150 shapes (boxes, cylinders, spheres) on a ground under a shadow-casting light,
//                with fog, under an interface layer of 20 labels (Chinese and Latin);
//   many-shapes  600 small mixed shapes spread along a road, some see-through, some out of view,
//                under the same light, fog and labels: what the game's scenes are made of;
//   gameplay     the shipped gameplay scene, level 1, as the game plays it (the menu, the level's
//                choice and its camera intro through autoplay), timed while the vehicle drives on
//                its autopilot, one engine frame between two drawn ones.
// Each frame is timed from the start of the draw to the end of glFinish; a figure is the median
// over 300 frames after 30 to warm up. Each is measured again in a child process pinned to 2
// cores with LP_NUM_THREADS=2. The process's CPU time per drawn frame (every thread of the
// driver's included) is printed beside the figures: it moves less than the frame time when
// other work shares the machine.
// Allocations are counted over 30 more frames, each one's call stack looked up: those made inside
// the GL driver (Mesa bins every frame's triangles in fresh memory) are reported apart from the
// program's own, which are the figure (the highest of the three scenes); only the draw is counted.
//
// figure render-fps                    = frames per second, fixture (goal: at least 120)
// figure render-fps-2cores             = the same on 2 cores (goal: at least 60)
// figure render-fps-many-shapes        = many-shapes (goal: at least 120)
// figure render-fps-many-shapes-2cores = the same on 2 cores (goal: at least 60)
// figure render-fps-gameplay           = gameplay (goal: at least 120)
// figure render-fps-gameplay-2cores    = the same on 2 cores (goal: at least 60)
// figure render-frame-allocations      = the program's heap allocations per drawn frame (goal: 0)
// figure render-driver-allocations     = the GL driver's, for information (fixture)
//
// render_fps_bench [--only fixture|many-shapes|gameplay] [--no-two-cores] [--pictures DIR]
//                  [--assets DIR]
// measures a part of the run, for one change; DIR/<scene>.png is the last warm-up frame of each
// scene, to look at; --assets plays the gameplay scene of another assets folder.

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "session/all_classes.hpp"
#include "session/session.hpp"
#include "tools/autoplay.hpp"
#include "render/egl_context.hpp"
#include "tools/scenario_world.hpp"
#include "tools/temporary_folder.hpp"
#include "bench_support.hpp"
#include "game/game_play_manager.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/physics/camera.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/image_io.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"

using namespace platform;

namespace {

constexpr glm::ivec2 kSize{1280, 720};
constexpr int kWarmFrames = 30;
constexpr int kTimedFrames = 300;
/// Frames drawn after the timed ones with every allocation's caller looked up (too slow to time).
constexpr int kCountedFrames = 30;

enum class SceneKind { Fixture, ManyShapes, Gameplay };
constexpr SceneKind kAllScenes[] = {SceneKind::Fixture, SceneKind::ManyShapes,
                                    SceneKind::Gameplay};

const char* nameOf(SceneKind kind) {
    switch (kind) {
        case SceneKind::Fixture:
            return "fixture";
        case SceneKind::ManyShapes:
            return "many-shapes";
        case SceneKind::Gameplay:
            return "gameplay";
    }
    return "?";
}

std::optional<SceneKind> sceneNamed(const char* name) {
    for (SceneKind k : kAllScenes)
        if (std::strcmp(nameOf(k), name) == 0) return k;
    return std::nullopt;
}

/// The figure's name for a scene: render-fps, render-fps-many-shapes, render-fps-gameplay.
std::string figureName(SceneKind kind) {
    return kind == SceneKind::Fixture ? "render-fps" : std::string("render-fps-") + nameOf(kind);
}

// The built scenes --------------------------------------------------------------------------------

void addSunAndFog(Runtime& rt) {
    auto& settings = rt.createObject("Settings").addComponent<SceneSettings>();
    settings.fog = true;
    settings.fogStart = 20.0f;
    settings.fogEnd = 90.0f;
    auto& sun = rt.createObject("Sun");
    sun.transform().setLocalEulerAngles({45.0f, 40.0f, 0.0f});
    sun.addComponent<DirectionalLight>().shadowDistance = 50.0f;
}

void addLabels(Runtime& rt) {
    auto& canvas = rt.createObject("Canvas");
    auto& layer = canvas.addComponent<InterfaceLayer>();
    layer.setScaleMode(LayerScaleMode::ScaleWithScreenSize);
    (void)layer.setReferenceResolution({1280.0f, 720.0f});
    for (int i = 0; i < 20; ++i) {
        auto& o = rt.createObject("Label" + std::to_string(i), &canvas);
        auto& rect = o.addComponent<RectLayout>();
        rect.anchorMin = rect.anchorMax = {0.0f, 1.0f};
        rect.pivot = {0.0f, 1.0f};
        rect.anchoredPosition = {20.0f + 630.0f * static_cast<float>(i % 2),
                                 -20.0f - 34.0f * static_cast<float>(i / 2)};
        rect.sizeDelta = {600.0f, 32.0f};
        auto& label = o.addComponent<TextLabel>();
        label.text =
            "第" + std::to_string(i + 1) + "关 Level " + std::to_string(i + 1) + " 货物运输 cargo";
        label.fontSize = 22;
        label.color = {1.0f, 1.0f, 1.0f, 1.0f};
        label.bold = i % 3 == 0;
    }
}

void buildFixture(Runtime& rt) {
    addSunAndFog(rt);
    auto& camera = rt.createObject("Camera");
    camera.transform().setLocalPosition({0.0f, 9.0f, -24.0f});
    camera.transform().setLocalEulerAngles({22.0f, 0.0f, 0.0f});
    camera.addComponent<Camera>();
    auto& ground = rt.createObject("Ground");
    ground.transform().setLocalScale({80.0f, 1.0f, 80.0f});
    ground.addComponent<MeshRenderer>().shape = MeshShape::Plane;

    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-18.0f, 18.0f), unit(0.0f, 1.0f);
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere};
    for (int i = 0; i < 150; ++i) {
        auto& o = rt.createObject("Shape" + std::to_string(i));
        const float s = 0.6f + unit(random) * 1.4f;
        o.transform().setLocalPosition({place(random), s * 0.5f, place(random) + 6.0f});
        o.transform().setLocalEulerAngles({0.0f, unit(random) * 360.0f, 0.0f});
        o.transform().setLocalScale(glm::vec3(s));
        auto& r = o.addComponent<MeshRenderer>();
        r.shape = shapes[i % 3];
        r.color = {0.2f + 0.8f * unit(random), 0.2f + 0.8f * unit(random),
                   0.2f + 0.8f * unit(random), 1.0f};
    }
    addLabels(rt);
}

/// A road 200 m long through a field, seen from behind a vehicle as the follow camera shows it:
/// posts and trees beside the road, crates, barrels and stones on and along it, wheels, a few
/// see-through panes; a good share of the shapes lie behind the camera or beyond the fog.
void buildManyShapes(Runtime& rt) {
    addSunAndFog(rt);
    auto& camera = rt.createObject("Camera");
    camera.transform().setLocalPosition({0.0f, 5.0f, -12.0f});
    camera.transform().setLocalEulerAngles({15.0f, 0.0f, 0.0f});
    camera.addComponent<Camera>();
    auto& ground = rt.createObject("Ground");
    ground.transform().setLocalScale({120.0f, 1.0f, 240.0f});
    ground.transform().setLocalPosition({0.0f, 0.0f, 60.0f});
    auto& groundLook = ground.addComponent<MeshRenderer>();
    groundLook.shape = MeshShape::Plane;
    groundLook.color = {0.35f, 0.55f, 0.3f, 1.0f};
    auto& road = rt.createObject("Road");
    road.transform().setLocalScale({6.0f, 0.1f, 200.0f});
    road.transform().setLocalPosition({0.0f, 0.05f, 60.0f});
    road.addComponent<MeshRenderer>().color = {0.3f, 0.3f, 0.32f, 1.0f};

    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere};
    for (int i = 0; i < 600; ++i) {
        auto& o = rt.createObject("Small" + std::to_string(i));
        const float s = 0.2f + unit(random) * 0.8f;
        const float side = unit(random) < 0.5f ? -1.0f : 1.0f;
        const float x = side * (1.0f + unit(random) * 14.0f);
        const float z = -30.0f + unit(random) * 190.0f;
        o.transform().setLocalPosition({x, s * 0.5f, z});
        o.transform().setLocalEulerAngles({0.0f, unit(random) * 360.0f, 0.0f});
        o.transform().setLocalScale({s, s * (0.5f + unit(random) * 1.5f), s});
        auto& r = o.addComponent<MeshRenderer>();
        r.shape = shapes[i % 3];
        r.color = {0.2f + 0.8f * unit(random), 0.2f + 0.8f * unit(random),
                   0.2f + 0.8f * unit(random), i % 20 == 0 ? 0.5f : 1.0f};
    }
    addLabels(rt);
}

// Timing ------------------------------------------------------------------------------------------

struct Result {
    double fps = 0.0;
    double cpuMsPerFrame = 0.0;              ///< every thread of the process, per timed frame
    double allocationsPerFrame = 0.0;        ///< the program's own: the renderer's and the engine's
    double driverAllocationsPerFrame = 0.0;  ///< the GL driver's, which the program cannot change
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// Where the pictures of --pictures go; empty: none.
std::filesystem::path picturesFolder;
/// --assets as the 2-core child is given it.
std::string assetsArgument;

/// Draws frames one at a time as they are offered: warm-up, timed, then counted ones.
class FrameClock {
public:
    FrameClock(render::Renderer& renderer, render::OffscreenTarget& target, SceneKind kind)
        : renderer_(renderer), target_(target), kind_(kind) {
        seconds_.reserve(kTimedFrames);
    }

    /// Draws the runtime's frame; false once every frame needed has been drawn.
    bool draw(Runtime& rt) {
        if (drawn_ >= kWarmFrames + kTimedFrames + kCountedFrames) return false;
        const bool timed = drawn_ >= kWarmFrames && drawn_ < kWarmFrames + kTimedFrames;
        if (drawn_ == kWarmFrames + kTimedFrames) split_.emplace();
        const std::uint64_t own = split_ ? split_->own() : 0;
        const std::uint64_t driver = split_ ? split_->driver() : 0;
        target_.bind();
        const double cpu = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        renderer_.draw(rt, kSize);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        if (timed) {
            seconds_.push_back(std::chrono::duration<double>(end - start).count());
            cpuSeconds_ += processCpuSeconds() - cpu;
        }
        if (drawn_ == kWarmFrames - 1 && !picturesFolder.empty())
            (void)render::writePng(picturesFolder / (std::string(nameOf(kind_)) + ".png"),
                                   target_.read());
        if (split_) {
            own_ += split_->own() - own;
            driver_ += split_->driver() - driver;
        }
        ++drawn_;
        if (drawn_ == kWarmFrames + kTimedFrames + kCountedFrames) split_.reset();
        return drawn_ < kWarmFrames + kTimedFrames + kCountedFrames;
    }

    [[nodiscard]] Result result() {
        Result r;
        if (seconds_.empty()) return r;
        std::sort(seconds_.begin(), seconds_.end());
        r.fps = 1.0 / seconds_[seconds_.size() / 2];
        r.cpuMsPerFrame = 1000.0 * cpuSeconds_ / static_cast<double>(seconds_.size());
        const int counted = std::max(drawn_ - kWarmFrames - kTimedFrames, 1);
        r.allocationsPerFrame = static_cast<double>(own_) / counted;
        r.driverAllocationsPerFrame = static_cast<double>(driver_) / counted;
        return r;
    }

private:
    render::Renderer& renderer_;
    render::OffscreenTarget& target_;
    SceneKind kind_;
    std::vector<double> seconds_;
    double cpuSeconds_ = 0.0;
    int drawn_ = 0;
    std::optional<bench::DriverAllocationSplit> split_;
    std::uint64_t own_ = 0, driver_ = 0;
};

Result measureBuilt(SceneKind kind) {
    auto runtime = std::make_unique<Runtime>(headlessServices());
    runtime->setScreenSize(kSize.x, kSize.y);
    if (kind == SceneKind::Fixture)
        buildFixture(*runtime);
    else
        buildManyShapes(*runtime);
    runtime->frame();
    render::Renderer renderer(render::ShaderTarget::Desktop33);
    render::OffscreenTarget target(kSize);
    FrameClock clock(renderer, target, kind);
    while (clock.draw(*runtime)) {
    }
    return clock.result();
}

/// Thrown by the frame runner once every frame needed is drawn: it leaves autoplay.
struct Enough {};

/// The vehicle of the level being driven (the gameplay scene up, its intro over), or nullptr.
const SceneObject* drivenVehicle(Runtime& rt) {
    if (rt.activeScene().buildIndex != 1) return nullptr;
    for (SceneObject* root : rt.loadedRoots())
        if (auto* m = root->getComponent<game::GamePlayManager>()) {
            const SceneObject* panel = m->gameplayPanel.get();
            const SceneObject* intro = m->otherCamera.get();
            const bool driving =
                panel && panel->activeInHierarchy() && !(intro && intro->activeInHierarchy());
            return driving ? m->player.get() : nullptr;
        }
    return nullptr;
}

Result measureGameplay() {
    tools::TemporaryFolder folder("render-fps-bench");
    tools::ScenarioSettings settings;
    settings.buildList = platform::assetRoot() / "scenes" / "build.json";
    settings.prefsFile = folder.path() / "preferences.db";
    tools::ScenarioWorld world(settings);
    world.setScreen(kSize.x, kSize.y);
    render::Renderer renderer(render::ShaderTarget::Desktop33);
    render::OffscreenTarget target(kSize);
    FrameClock clock(renderer, target, SceneKind::Gameplay);
    // How far the vehicle went while the frames were drawn: the level was being driven.
    std::optional<glm::vec3> from;
    glm::vec3 to{0.0f};
    const tools::FrameRunner runner = [&](session::Session& game) {
        game.step();
        Runtime& rt = game.runtime();
        const SceneObject* vehicle = drivenVehicle(rt);
        if (!vehicle) return;
        to = vehicle->transform().position();
        if (!from) from = to;
        if (!clock.draw(rt)) throw Enough{};
    };
    tools::AutoplaySettings play;
    // Level 1 again and again, should one drive be shorter than the frames needed.
    play.levels = {1, 1, 1, 1, 1, 1};
    std::ostringstream progress;
    try {
        const tools::AutoplayReport report = tools::autoplay(world, play, runner, progress);
        if (!report.error.empty())
            std::cerr << "gameplay: autoplay stopped: " << report.error << "\n";
    } catch (const Enough&) {
    }
    std::fprintf(stderr, "gameplay: the vehicle drove %.1f m while its frames were drawn\n",
                 from ? glm::distance(*from, to) : 0.0);
    return clock.result();
}

Result measure(SceneKind kind) {
    return kind == SceneKind::Gameplay ? measureGameplay() : measureBuilt(kind);
}

/// Runs this program again as a child pinned to 2 cores; its result, or nullopt.
std::optional<Result> measureOnTwoCores(const char* self, SceneKind kind) {
    const std::string command =
        std::string("'") + self + "' --two-cores-child " + nameOf(kind) + assetsArgument;
    FILE* child = popen(command.c_str(), "r");
    if (!child) return std::nullopt;
    Result r;
    const bool read = std::fscanf(child, "fps %lf cpu %lf", &r.fps, &r.cpuMsPerFrame) == 2;
    if (pclose(child) != 0 || !read) return std::nullopt;
    return r;
}

/// A desktop GL context of the program's own, current on this thread (no window: the frames
/// go to the offscreen target).
std::unique_ptr<render::EglContext> openContext() {
    return std::make_unique<render::EglContext>(render::ShaderTarget::Desktop33);
}

}  // namespace

int main(int argc, char** argv) {
    session::registerAllClassesOnce();
    if (argc > 2 && std::strcmp(argv[1], "--two-cores-child") == 0) {
        const std::optional<SceneKind> kind = sceneNamed(argv[2]);
        if (!kind) return 2;
        if (argc > 4 && std::strcmp(argv[3], "--assets") == 0) platform::setAssetRoot(argv[4]);
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(0, &cores);
        CPU_SET(1, &cores);
        if (sched_setaffinity(0, sizeof cores, &cores) != 0) return 1;
        setenv("LP_NUM_THREADS", "2", 1);
        const auto window = openContext();
        const Result r = measure(*kind);
        std::printf("fps %.1f cpu %.2f\n", r.fps, r.cpuMsPerFrame);
        return r.fps > 0.0 ? 0 : 1;
    }
    std::vector<SceneKind> scenes(std::begin(kAllScenes), std::end(kAllScenes));
    bool twoCores = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-two-cores") == 0) twoCores = false;
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) picturesFolder = argv[++i];
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            platform::setAssetRoot(argv[++i]);
            assetsArgument = std::string(" --assets '") + argv[i] + "'";
        }
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            const std::optional<SceneKind> kind = sceneNamed(argv[++i]);
            if (!kind) {
                std::cerr << "render_fps_bench: no scene " << argv[i] << "\n";
                return 2;
            }
            scenes = {*kind};
        }
    }  // other arguments (Google Benchmark's, from scripts/bench) are not for this program

    bool ok = true;
    double ownAllocations = 0.0;
    std::vector<std::string> figures;
    const auto window = openContext();
    for (SceneKind kind : scenes) {
        const Result r = measure(kind);
        const std::optional<Result> two =
            twoCores ? measureOnTwoCores(argv[0], kind) : std::nullopt;
        ok = ok && r.fps > 0.0 && (two || !twoCores);
        const Result shown = two.value_or(Result{});
        std::printf(
            "%s %.1f fps (goal >= 120, %.2f ms of CPU a frame), on 2 cores %.1f fps (goal >= 60, "
            "%.2f ms of CPU a frame); allocations per frame %.2f (goal 0), and %.1f more in the "
            "GL driver\n",
            figureName(kind).c_str(), r.fps, r.cpuMsPerFrame, shown.fps, shown.cpuMsPerFrame,
            r.allocationsPerFrame, r.driverAllocationsPerFrame);
        char line[160];
        std::snprintf(line, sizeof line, "figure %s = %.1f", figureName(kind).c_str(), r.fps);
        figures.emplace_back(line);
        if (two) {
            std::snprintf(line, sizeof line, "figure %s-2cores = %.1f", figureName(kind).c_str(),
                          shown.fps);
            figures.emplace_back(line);
        }
        ownAllocations = std::max(ownAllocations, r.allocationsPerFrame);
        if (kind == SceneKind::Fixture) {
            std::snprintf(line, sizeof line, "figure render-driver-allocations = %.1f",
                          r.driverAllocationsPerFrame);
            figures.emplace_back(line);
        }
    }
    for (const std::string& f : figures) std::printf("%s\n", f.c_str());
    std::printf("figure render-frame-allocations = %.2f\n", ownAllocations);
    return ok ? 0 : 1;
}

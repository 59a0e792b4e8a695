// Drawing speed of the renderer on Mesa's software driver, offscreen at 1280 x 720: a scene of
// 150 shapes (boxes, cylinders, spheres) on a ground under a shadow-casting light, with fog,
// under an interface layer of 20 labels (Chinese and Latin). Each frame is timed from the start
// of the draw to the end of glFinish; the figure is the median over 300 frames after 30 to warm
// up. The same is measured again in a child process pinned to 2 cores with LP_NUM_THREADS=2.
// Allocations are counted over 30 more frames, each one's call stack looked up: those made inside
// the GL driver (Mesa bins every frame's triangles in fresh memory) are reported apart from the
// program's own, which are the figure.
//
// figure render-fps                = frames per second (goal: at least 120)
// figure render-fps-2cores         = the same on 2 cores (goal: at least 60)
// figure render-frame-allocations  = the program's heap allocations per drawn frame (goal: 0)
// figure render-driver-allocations = the GL driver's, for information

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/desktop/gl_window.hpp"
#include "bench_support.hpp"
#include "platform/physics/camera.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/offscreen_target.hpp"
#include "render/renderer.hpp"

using namespace platform;

namespace {

constexpr glm::ivec2 kSize{1280, 720};
constexpr int kWarmFrames = 30;
constexpr int kTimedFrames = 300;

void buildScene(Runtime& rt) {
    auto& settings = rt.createObject("Settings").addComponent<SceneSettings>();
    settings.fog = true;
    settings.fogStart = 20.0f;
    settings.fogEnd = 90.0f;
    auto& sun = rt.createObject("Sun");
    sun.transform().setLocalEulerAngles({45.0f, 40.0f, 0.0f});
    sun.addComponent<DirectionalLight>().shadowDistance = 50.0f;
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

struct Result {
    double fps = 0.0;
    double allocationsPerFrame = 0.0;        ///< the program's own: the renderer's and the engine's
    double driverAllocationsPerFrame = 0.0;  ///< the GL driver's, which the program cannot change
};

/// Frames drawn after the timed ones with every allocation's caller looked up (too slow to time).
constexpr int kCountedFrames = 30;

Result measure() {
    registerPlatformClasses();
    app::GlWindowOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.resizable = false;
    options.size = {64, 64};
    app::GlWindow window(options);
    auto runtime = std::make_unique<Runtime>(headlessServices());
    Camera::setScreenSize(kSize.x, kSize.y);
    buildScene(*runtime);
    runtime->frame();
    render::Renderer renderer(render::ShaderTarget::Desktop33);
    render::OffscreenTarget target(kSize);
    std::vector<double> seconds;
    seconds.reserve(kTimedFrames);
    for (int i = 0; i < kWarmFrames + kTimedFrames; ++i) {
        target.bind();
        const auto start = std::chrono::steady_clock::now();
        renderer.draw(*runtime, kSize);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        if (i >= kWarmFrames) seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    Result r;
    r.fps = 1.0 / seconds[seconds.size() / 2];
    {
        const bench::DriverAllocationSplit split;
        for (int i = 0; i < kCountedFrames; ++i) {
            target.bind();
            renderer.draw(*runtime, kSize);
            glFinish();
        }
        r.allocationsPerFrame = static_cast<double>(split.own()) / kCountedFrames;
        r.driverAllocationsPerFrame = static_cast<double>(split.driver()) / kCountedFrames;
    }
    return r;
}

/// Runs this program again as a child pinned to 2 cores; its fps, or nullopt.
std::optional<double> measureOnTwoCores(const char* self) {
    const std::string command = std::string("'") + self + "' --two-cores-child";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return std::nullopt;
    double fps = 0.0;
    const bool read = std::fscanf(child, "fps %lf", &fps) == 1;
    if (pclose(child) != 0 || !read) return std::nullopt;
    return fps;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--two-cores-child") == 0) {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(0, &cores);
        CPU_SET(1, &cores);
        if (sched_setaffinity(0, sizeof cores, &cores) != 0) return 1;
        setenv("LP_NUM_THREADS", "2", 1);
        std::printf("fps %.1f\n", measure().fps);
        return 0;
    }
    const Result r = measure();
    const std::optional<double> two = measureOnTwoCores(argv[0]);
    std::printf(
        "render-fps %.1f (goal >= 120), on 2 cores %.1f (goal >= 60), allocations per frame %.2f "
        "(goal 0), and %.1f more in the GL driver\n",
        r.fps, two.value_or(0.0), r.allocationsPerFrame, r.driverAllocationsPerFrame);
    std::printf("figure render-fps = %.1f\n", r.fps);
    if (two) std::printf("figure render-fps-2cores = %.1f\n", *two);
    std::printf("figure render-frame-allocations = %.2f\n", r.allocationsPerFrame);
    std::printf("figure render-driver-allocations = %.1f\n", r.driverAllocationsPerFrame);
    return two ? 0 : 1;
}

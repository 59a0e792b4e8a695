// Heap allocations of a steady-state frame of the interface, input and audio: a layer with a
// button, a toggle and a slider, a finger held on the slider and dragged to and fro (its value
// changes every frame and a listener hears it), the mouse pointer held still on the button, and a
// looping sound. The scene runs a second first, so every list has reached its size.
//
// figure interface-frame-allocations = heap allocations per frame (goal: 0)

#include <memory>
#include <vector>

#include "bench_support.hpp"
#include "platform/audio/audio.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"

using namespace platform;

namespace {

/// An element `size` pixels at `topLeft` (pixels from the screen's top-left corner) on a layer of
/// one pixel per unit, with a press-target image.
SceneObject& makeElement(Runtime& rt, SceneObject& layer, const char* name, glm::vec2 topLeft, glm::vec2 size) {
    SceneObject& o = rt.createObject(name, &layer);
    auto& r = o.addComponent<RectLayout>();
    r.anchorMin = r.anchorMax = glm::vec2(0.0f, 1.0f);
    r.pivot = glm::vec2(0.0f, 1.0f);
    r.anchoredPosition = glm::vec2(topLeft.x, -topLeft.y);
    r.sizeDelta = size;
    o.addComponent<Image>();
    return o;
}

struct World {
    Runtime runtime{headlessServices()};
    int clicks = 0;
    int changes = 0;
    int frame = 0;

    World() {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        SceneObject& layer = runtime.createObject("Layer");
        layer.addComponent<RectLayout>();
        layer.addComponent<InterfaceLayer>();
        for (int i = 0; i < 20; ++i) makeElement(runtime, layer, "Decor", {i * 10.0f, 600}, {8, 8});
        makeElement(runtime, layer, "Button", {0, 0}, {200, 80}).addComponent<Button>().addClickListener([this] {
            ++clicks;
        });
        makeElement(runtime, layer, "Toggle", {300, 0}, {80, 80}).addComponent<Toggle>();
        auto& slider = makeElement(runtime, layer, "Slider", {0, 300}, {1000, 40}).addComponent<Slider>();
        slider.setMaxValue(10);
        slider.addValueChangedListener([this](float) { ++changes; });

        SceneObject& music = runtime.createObject("Music");
        std::vector<float> samples(44100, 0.25f);
        AudioMixer::of(runtime).addClip(std::make_shared<AudioClip>("loop", 1, 44100, std::move(samples)));
        auto& source = music.addComponent<AudioSource>();
        source.clip = "loop";
        source.loop = true;
        source.play();

        Input& input = Input::of(runtime);
        input.queuePointerDown({100, 40});
        input.queueTouchBegin(0, {100, 320});
        runtime.frames(60);
    }

    void step() {
        // Across the slider and back, a different value every frame.
        ++frame;
        Input::of(runtime).queueTouchMove(0, {100.0f + static_cast<float>(frame % 80) * 10.0f, 320});
        runtime.frame();
    }
};

void BM_InterfaceFrame(benchmark::State& state) {
    static World world;
    const int changesBefore = world.changes;
    const bench::AllocationScope allocations;
    for (auto _ : state) world.step();
    bench::setPerIteration(state, "allocations", static_cast<double>(allocations.count()));
    // The drag really reached the slider: it changed on (nearly) every frame.
    state.counters["changes"] = static_cast<double>(world.changes - changesBefore);
}
BENCHMARK(BM_InterfaceFrame);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    session.run();
    session.figure("interface-frame-allocations",
                   session.results().counter("BM_InterfaceFrame", "allocations"), 0);
    return session.finish();
}

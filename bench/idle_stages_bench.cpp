// Idle frame stages: a frame of 1,000 stepping components in a runtime that has the module of
// every frame stage from its construction (input, physics, interface events, as the game's
// runtimes do) against the same frame in a runtime built before the stages were registered.
// Nothing in the scene has a body, a collider or an interface layer, and no input arrives:
// modules with nothing to serve should cost a frame nothing, and allocate nothing.
//
// figure idle-stages-ratio = frame with the stage modules ÷ frame without (goal: at most 1.1)
// figure idle-stages-allocations = heap allocations per frame with the modules (goal: 0)

#include <memory>
#include <string>

#include "bench_support.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

using namespace platform;

namespace {

constexpr int kSteppers = 1'000;

class Stepper : public Component {
public:
    float phase = 0.0f;
    static void describe(ClassBuilder<Stepper>& c) { c.name("BenchIdleStepper"); }
    void frameStep() override { phase += 1.0f / 60.0f; }
};

struct World {
    Runtime runtime{headlessServices()};

    World() {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        for (int i = 0; i < kSteppers; ++i)
            runtime.createObject("Stepper " + std::to_string(i)).addComponent<Stepper>();
        runtime.frames(60);
    }
};

/// Built in main in this order: the plain world before the stages are registered.
World* plain = nullptr;
World* staged = nullptr;

void BM_FrameWithStageModules(benchmark::State& state) {
    const bench::AllocationScope allocations;
    for (auto _ : state) staged->runtime.frame();
    bench::setPerIteration(state, "allocations", static_cast<double>(allocations.count()));
}
BENCHMARK(BM_FrameWithStageModules);

void BM_FrameWithoutStageModules(benchmark::State& state) {
    for (auto _ : state) plain->runtime.frame();
}
BENCHMARK(BM_FrameWithoutStageModules);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    // Two runtimes live at once; each frame reads only its own state.
    World without;
    registerPlatformClasses();
    World with;
    plain = &without;
    staged = &with;
    session.run();
    session.ratio("idle-stages-ratio", "BM_FrameWithStageModules", "BM_FrameWithoutStageModules",
                  1.1);
    session.figure("idle-stages-allocations",
                   session.results().counter("BM_FrameWithStageModules", "allocations"), 0);
    return session.finish();
}

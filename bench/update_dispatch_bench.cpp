// Frame-step dispatch: one frame of 10,000 stepping components on objects scattered over the
// heap, against a plain loop of virtual calls over the same components in the same order.
//
// figure update-dispatch-ratio = frame ÷ plain loop (goal: at most 1.5)

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench_support.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

using namespace platform;

namespace {

constexpr int kComponents = 10'000;

/// A typical small frame step: integrates an angle from a speed.
class Spinner : public Component {
public:
    float angle = 0.0f;
    float speed = 90.0f;  ///< degrees per second

    static void describe(ClassBuilder<Spinner>& c) { c.name("BenchSpinner"); }
    void frameStep() override {
        angle += speed * (1.0f / 60.0f);
        if (angle >= 360.0f) angle -= 360.0f;
    }
};

/// A runtime whose stepping components lie scattered over the heap: objects are created with
/// blocks of other sizes allocated between them, and the components are added to the objects in
/// a shuffled order, so neither objects nor components sit next to their neighbours in the
/// frame-step list.
struct ScatteredWorld {
    Runtime runtime{headlessServices()};
    std::vector<std::unique_ptr<char[]>> filler;  ///< kept alive so the gaps stay
    std::vector<Component*> stepOrder;            ///< the order the frame steps them in

    ScatteredWorld() {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> gap(16, 400);
        std::vector<SceneObject*> objects;
        objects.reserve(kComponents);
        for (int i = 0; i < kComponents; ++i) {
            filler.push_back(std::make_unique<char[]>(static_cast<std::size_t>(gap(random))));
            objects.push_back(&runtime.createObject("Spinner " + std::to_string(i)));
        }
        std::shuffle(objects.begin(), objects.end(), random);
        for (SceneObject* o : objects) {
            filler.push_back(std::make_unique<char[]>(static_cast<std::size_t>(gap(random))));
            // Components join the frame-step list in the order they start, which is the order
            // they were added in.
            stepOrder.push_back(&o->addComponent<Spinner>());
        }
        // Free every other gap, as a running game would, so later allocations land in between.
        for (std::size_t i = 0; i < filler.size(); i += 2) filler[i].reset();
        runtime.frames(2);  // starts them all
    }
};

/// Both sides walk the very same components: one world serves every benchmark of the program.
ScatteredWorld& sharedWorld() {
    static ScatteredWorld world;
    return world;
}

void BM_FrameStep(benchmark::State& state) {
    ScatteredWorld& world = sharedWorld();
    for (auto _ : state) world.runtime.frame();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameStep);

void BM_VirtualLoop(benchmark::State& state) {
    ScatteredWorld& world = sharedWorld();
    const std::vector<Component*>& list = world.stepOrder;
    for (auto _ : state) {
        for (Component* c : list) c->frameStep();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_VirtualLoop);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    session.run();
    session.ratio("update-dispatch-ratio", "BM_FrameStep", "BM_VirtualLoop", 1.5);
    return session.finish();
}

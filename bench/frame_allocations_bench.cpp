// Heap allocations of a steady-state frame, in a scene that has every kind of recurring work:
// stepping components (frame and late steps), sleeping sequences, delayed calls that re-arm
// themselves, and sequences that wait for the next frame, for the end of the frame and for a
// few seconds in a loop. The scene runs a few seconds first, so every list has reached its size.
//
// figure frame-allocations = heap allocations per frame (goal: 0)

#include <memory>
#include <string>

#include "bench_support.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

using namespace platform;

namespace {

constexpr int kObjects = 200;

class Mover : public Component {
public:
    float x = 0.0f;
    static void describe(ClassBuilder<Mover>& c) { c.name("BenchMover"); }
    void frameStep() override { x += 0.5f / 60.0f; }
};

class Follower : public Component {
public:
    float lag = 0.0f;
    static void describe(ClassBuilder<Follower>& c) { c.name("BenchFollower"); }
    void lateStep() override { lag *= 0.9f; }
};

class Ticker : public Component {
public:
    int ticks = 0;
    int frames = 0;
    int ends = 0;
    static void describe(ClassBuilder<Ticker>& c) {
        c.name("BenchTicker").method<&Ticker::Tick>("Tick").method<&Ticker::Never>("Never");
    }
    void onStarted() override {
        invoke("Tick", 0.05);
        invoke("Never", 1e6);
        startSequence("EveryFrame", EveryFrame());
        startSequence("EveryEnd", EveryEnd());
        startSequence("Pace", Pace());
        startSequence("Sleep", Sleep());
    }
    /// Re-arms itself: a delayed call every 50 ms for as long as the scene runs.
    void Tick() {
        ++ticks;
        invoke("Tick", 0.05);
    }
    void Never() {}
    Sequence EveryFrame() {
        for (;;) {
            ++frames;
            co_await nextFrame();
        }
    }
    Sequence EveryEnd() {
        for (;;) {
            ++ends;
            co_await endOfFrame();
        }
    }
    Sequence Pace() {
        for (;;) {
            co_await waitSeconds(0.25);
            co_await waitRealSeconds(0.1);
        }
    }
    Sequence Sleep() { co_await waitSeconds(1e6); }
};

struct World {
    Runtime runtime{headlessServices()};
    World() {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        for (int i = 0; i < kObjects; ++i) {
            SceneObject& o = runtime.createObject("Truck " + std::to_string(i));
            o.addComponent<Mover>();
            o.addComponent<Follower>();
            o.addComponent<Ticker>();
        }
        runtime.frames(5 * 60);
    }
};

void BM_SteadyFrame(benchmark::State& state) {
    static World world;
    const bench::AllocationScope allocations;
    for (auto _ : state) world.runtime.frame();
    bench::setPerIteration(state, "allocations", static_cast<double>(allocations.count()));
}
BENCHMARK(BM_SteadyFrame);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    session.run();
    session.figure("frame-allocations", session.results().counter("BM_SteadyFrame", "allocations"), 0);
    return session.finish();
}

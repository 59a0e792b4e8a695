// Sleeping work: a frame of 1,000 stepping components that also carry 10,000 delayed calls and
// 10,000 timed sequences due far in the future, against the same frame without them. Work that
// is not due should cost a frame nothing.
//
// figure sleeping-work-ratio = frame with sleepers ÷ frame without (goal: at most 1.2)

#include <memory>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

using namespace platform;

namespace {

constexpr int kSteppers = 1'000;
constexpr int kSleepersEach = 10;  ///< delayed calls, and as many sequences, per stepper

class Stepper : public Component {
public:
    float phase = 0.0f;
    static void describe(ClassBuilder<Stepper>& c) { c.name("BenchStepper"); }
    void frameStep() override { phase += 1.0f / 60.0f; }
};

/// Holds the sleeping work; it has no frame step of its own.
class Sleeper : public Component {
public:
    int woken = 0;
    static void describe(ClassBuilder<Sleeper>& c) { c.name("BenchSleeper").method<&Sleeper::Wake>("Wake"); }
    void Wake() { ++woken; }
    Sequence Doze(double seconds) {
        co_await waitSeconds(seconds);
        ++woken;
    }
};

struct World {
    Runtime runtime{headlessServices()};

    explicit World(bool withSleepers) {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        std::vector<Sleeper*> sleepers;
        for (int i = 0; i < kSteppers; ++i) {
            SceneObject& o = runtime.createObject("Stepper " + std::to_string(i));
            o.addComponent<Stepper>();
            sleepers.push_back(&o.addComponent<Sleeper>());
        }
        // Armed only after every stepper exists, so both worlds lay their steppers out alike.
        if (withSleepers) {
            for (int i = 0; i < kSteppers; ++i)
                for (int k = 0; k < kSleepersEach; ++k) {
                    // Due between one and two days from now, spread so the queue is a real heap.
                    const double due = 86'400.0 + (i * kSleepersEach + k) * 8.0;
                    sleepers[i]->invoke("Wake", due);
                    sleepers[i]->startSequence("Doze", sleepers[i]->Doze(due + 4.0));
                }
        }
        runtime.frames(2);
    }
};

World& world(bool withSleepers) {
    static World with(true);
    static World without(false);
    return withSleepers ? with : without;
}

void BM_FrameWithSleepers(benchmark::State& state) {
    World& w = world(true);
    for (auto _ : state) w.runtime.frame();
}
BENCHMARK(BM_FrameWithSleepers);

void BM_FrameWithoutSleepers(benchmark::State& state) {
    World& w = world(false);
    for (auto _ : state) w.runtime.frame();
}
BENCHMARK(BM_FrameWithoutSleepers);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    session.run();
    session.ratio("sleeping-work-ratio", "BM_FrameWithSleepers", "BM_FrameWithoutSleepers", 1.2);
    return session.finish();
}

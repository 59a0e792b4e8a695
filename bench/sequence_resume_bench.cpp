// Sequence resumes: 10,000 timed sequences that loop on co_await nextFrame(), all resumed by
// each frame, against a call of a function the compiler may not inline. The same frame without
// the sequences is timed too and subtracted, so the frame's own fixed cost is not charged to
// the resumes.
//
// figure sequence-resume-ratio = (frame with sequences - frame without) / 10,000
//                                ÷ one function call (goal: at most 3), the median over rounds
//                                in which the three are interleaved (bench::interleavedMedian)

#include <memory>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

using namespace platform;

namespace {

constexpr int kOwners = 100;
constexpr int kSequencesEach = 100;
constexpr int kSequences = kOwners * kSequencesEach;

class Pulse : public Component {
public:
    long beats = 0;
    static void describe(ClassBuilder<Pulse>& c) { c.name("BenchPulse"); }
    Sequence Beat() {
        for (;;) {
            ++beats;
            co_await nextFrame();
        }
    }
};

/// The work of one resume, as a plain call.
[[gnu::noinline]] void beat(Pulse& p) {
    ++p.beats;
    benchmark::ClobberMemory();
}

struct World {
    Runtime runtime{headlessServices()};
    std::vector<Pulse*> pulses;

    explicit World(bool withSequences) {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        for (int i = 0; i < kOwners; ++i)
            pulses.push_back(
                &runtime.createObject("Pulse " + std::to_string(i)).addComponent<Pulse>());
        if (withSequences)
            for (Pulse* p : pulses)
                for (int k = 0; k < kSequencesEach; ++k) p->startSequence("Beat", p->Beat());
        runtime.frames(2);
    }
};

World& world(bool withSequences) {
    static World with(true);
    static World without(false);
    return withSequences ? with : without;
}

void BM_FrameWithSequences(benchmark::State& state) {
    World& w = world(true);
    for (auto _ : state) w.runtime.frame();
    state.SetItemsProcessed(state.iterations() * kSequences);
}
BENCHMARK(BM_FrameWithSequences);

void BM_FrameWithoutSequences(benchmark::State& state) {
    World& w = world(false);
    for (auto _ : state) w.runtime.frame();
}
BENCHMARK(BM_FrameWithoutSequences);

/// As many calls per iteration as the frame resumes sequences, over the same owners.
void BM_FunctionCalls(benchmark::State& state) {
    const std::vector<Pulse*>& pulses = world(false).pulses;
    for (auto _ : state)
        for (Pulse* p : pulses)
            for (int k = 0; k < kSequencesEach; ++k) beat(*p);
    state.SetItemsProcessed(state.iterations() * kSequences);
}
BENCHMARK(BM_FunctionCalls);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    session.run();
    // The figure is a small difference of two frames over a call: it is measured with the three
    // interleaved finely, so that the machine's moods of the moment cancel out.
    World& with = world(true);
    World& without = world(false);
    const std::vector<Pulse*>& pulses = without.pulses;
    const double ratio =
        bench::interleavedMedian({[&] { with.runtime.frame(); }, [&] { without.runtime.frame(); },
                                  [&] {
                                      for (Pulse* p : pulses)
                                          for (int k = 0; k < kSequencesEach; ++k) beat(*p);
                                  }},
                                 [](const std::vector<double>& s) { return (s[0] - s[1]) / s[2]; });
    session.figure("sequence-resume-ratio", ratio, 3);
    return session.finish();
}

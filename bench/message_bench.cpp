// Named-method messages: Runtime::sendMessage to an object with a few components, one of which
// has the method, against a direct call of the same method through a function the compiler may
// not inline.
//
// figure message-vs-direct-ratio = message ÷ direct call (goal: at most 25)
// figure message-allocations     = heap allocations per message (goal: 0)

#include <memory>

#include "bench_support.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/runtime.hpp"

using namespace platform;

namespace {

/// A component with named methods of its own, none of them the one the message names.
class Health : public Component {
public:
    int points = 100;
    static void describe(ClassBuilder<Health>& c) {
        c.name("BenchHealth")
            .method<&Health::Heal>("Heal")
            .method<&Health::Damage>("Damage")
            .method<&Health::Restore>("Restore");
    }
    void Heal() { points = 100; }
    void Damage(int amount) { points -= amount; }
    void Restore() { points = 100; }
};

class Receiver : public Component {
public:
    int hits = 0;
    static void describe(ClassBuilder<Receiver>& c) {
        c.name("BenchReceiver").method<&Receiver::Ping>("Ping").method<&Receiver::OnHit>("OnHit");
    }
    void Ping() {}
    void OnHit() { ++hits; }
};

[[gnu::noinline]] void hitDirectly(Receiver& r) {
    r.OnHit();
    benchmark::ClobberMemory();
}

struct World {
    Runtime runtime{headlessServices()};
    SceneObject* target = nullptr;
    Receiver* receiver = nullptr;

    World() {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        target = &runtime.createObject("Crate");
        target->addComponent<Health>();
        receiver = &target->addComponent<Receiver>();
        runtime.frames(1);
    }
};

World& world() {
    static World w;
    return w;
}

void BM_Message(benchmark::State& state) {
    World& w = world();
    Runtime& rt = w.runtime;
    SceneObject& target = *w.target;
    const bench::AllocationScope allocations;
    for (auto _ : state) benchmark::DoNotOptimize(rt.sendMessage(target, "OnHit"));
    bench::setPerIteration(state, "allocations", static_cast<double>(allocations.count()));
}
BENCHMARK(BM_Message);

void BM_DirectCall(benchmark::State& state) {
    Receiver& r = *world().receiver;
    for (auto _ : state) hitDirectly(r);
}
BENCHMARK(BM_DirectCall);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    session.run();
    session.ratio("message-vs-direct-ratio", "BM_Message", "BM_DirectCall", 25);
    session.figure("message-allocations", session.results().counter("BM_Message", "allocations"), 0);
    return session.finish();
}

// The physics stage in a scene like a level in play: a truck driving circles under the vehicle
// controller with the follow camera behind it, 200 static colliders (buildings, kerbs), 20
// triggers along its way (checkpoints it keeps entering) and 50 cargo crates in piles, stepped
// headless at 60 frames a second after a few seconds of warming up.
//
// The time spent inside the physics library's steps is measured in the same run, through the
// library's profile-zone hooks, so the figure compares the engine layer's own work per frame
// (catching up with the scene, writing poses back, finding touching pairs, delivering notices,
// the vehicle's frame step and the camera) with the library's.
//
// figure physics-engine-share = (frame time - library step time) / library step time (goal 0.25)
// figure physics-frame-allocations = heap allocations per steady-state frame (goal: 0)

#include <LinearMath/btQuickprof.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "bench_support.hpp"
#include "platform/physics/camera.hpp"
#include "platform/vehicle/follow_camera.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

// Time inside the library's "internalSingleStepSimulation" zone: one per fixed step, holding
// collision detection, the solver, integration and actions (the vehicle's wheel rays count as
// the library's). Its outer call's bookkeeping (gravity, clearing forces) lies outside the zone
// and so counts against the engine layer: the figure errs on the high side. Zones nest; only
// the outermost is timed.
int g_depth = 0;
bool g_inStep = false;
Clock::time_point g_stepStart;
double g_stepSeconds = 0.0;

void enterZone(const char* name) {
    if (g_depth++ == 0 && std::strcmp(name, "internalSingleStepSimulation") == 0) {
        g_inStep = true;
        g_stepStart = Clock::now();
    }
}

void leaveZone() {
    if (--g_depth == 0 && g_inStep) {
        g_inStep = false;
        g_stepSeconds += std::chrono::duration<double>(Clock::now() - g_stepStart).count();
    }
}

/// Counts what enters its object's triggers, as a checkpoint would.
class Checkpoint : public Component {
public:
    int entries = 0;
    static void describe(ClassBuilder<Checkpoint>& c) { c.name("BenchCheckpoint"); }
    void onTriggerEntered(Collider&) override { ++entries; }
};

SceneObject& box(Runtime& rt, const std::string& name, glm::vec3 at, glm::vec3 size) {
    SceneObject& o = rt.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
}

struct Level {
    Runtime runtime{headlessServices()};

    /// The driver holds about 9 m/s on full lock: a circle of about 14 m around (-4, 0, 0).
    void frame() {
        truck->setDriveCommand({.throttle = truck->forwardSpeed() < 9.0f ? 0.6f : 0.0f, .steer = 1.0f});
        runtime.frame();
    }
    VehicleController* truck = nullptr;
    Checkpoint* firstCheckpoint = nullptr;

    Level() {
        runtime.log().addSink(std::make_shared<StderrLogSink>());
        Runtime& rt = runtime;
        box(rt, "Ground", {0, -0.5f, 0}, {400, 1, 400});
        // Buildings and kerbs on a grid beyond the driving circle.
        for (int i = 0; i < 199; ++i) {
            const float x = -150.0f + 15.0f * static_cast<float>(i % 20);
            const float z = 90.0f + 15.0f * static_cast<float>(i / 20);
            box(rt, "Building " + std::to_string(i), {x, 3, z}, {6, 6, 6});
        }
        // Checkpoints on a ring that the truck's circle crosses.
        for (int i = 0; i < 20; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 20.0f;
            SceneObject& o = box(rt, "Checkpoint " + std::to_string(i), {-4 + 14 * std::sin(a), 2, 14 * std::cos(a)}, {8, 4, 8});
            o.getComponent<BoxCollider>()->setTrigger(true);
            auto& c = o.addComponent<Checkpoint>();
            if (i == 0) firstCheckpoint = &c;
        }
        // Cargo in piles of five, off the road.
        for (int i = 0; i < 50; ++i) {
            const int pile = i / 5, level = i % 5;
            SceneObject& o = box(rt, "Crate " + std::to_string(i),
                                 {-60.0f + 6.0f * static_cast<float>(pile), 0.5f + 1.01f * static_cast<float>(level), -90.0f},
                                 {1, 1, 1});
            o.addComponent<RigidBody>().setMass(40.0f);
        }
        SceneObject& t = rt.createObject("Truck");
        t.setTag("Player");
        t.transform().setPosition({-20, 1.6f, 0});
        t.addComponent<RigidBody>().setMass(2000.0f);
        t.addComponent<BoxCollider>().setSize({2.4f, 1.6f, 6.0f});
        truck = &t.addComponent<VehicleController>();
        // Wheel objects posed after every step, as the shipped vehicles have them.
        for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
            truck->wheels.emplace_back(rt.createObject(name, &t));
        SceneObject& cam = rt.createObject("Main Camera");
        cam.addComponent<Camera>();
        cam.addComponent<FollowCamera>();
        for (int i = 0; i < 8 * 60; ++i) frame();  // up to speed, piles settled, lists at their size
    }
};

void BM_PhysicsFrame(benchmark::State& state) {
    static Level level;
    btEnterProfileZoneFunc* const enterBefore = btGetCurrentEnterProfileZoneFunc();
    btLeaveProfileZoneFunc* const leaveBefore = btGetCurrentLeaveProfileZoneFunc();
    btSetCustomEnterProfileZoneFunc(&enterZone);
    btSetCustomLeaveProfileZoneFunc(&leaveZone);
    g_stepSeconds = 0.0;
    const int entriesBefore = level.firstCheckpoint->entries;
    const bench::AllocationScope allocations;
    for (auto _ : state) level.frame();
    const double allocated = static_cast<double>(allocations.count());
    btSetCustomEnterProfileZoneFunc(enterBefore);
    btSetCustomLeaveProfileZoneFunc(leaveBefore);
    bench::setPerIteration(state, "allocations", allocated);
    bench::setPerIteration(state, "librarySeconds", g_stepSeconds);
    // What the scene did meanwhile: it must have kept driving and entering checkpoints.
    state.counters["speed"] = level.truck->forwardSpeed();
    state.counters["checkpointEntries"] = level.firstCheckpoint->entries - entriesBefore;
}
BENCHMARK(BM_PhysicsFrame);

}  // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    session.run();
    std::optional<double> share;
    const auto frame = session.results().secondsPerIteration("BM_PhysicsFrame");
    const auto library = session.results().counter("BM_PhysicsFrame", "librarySeconds");
    if (frame && library && *library > 0) share = (*frame - *library) / *library;
    session.figure("physics-engine-share", share, 0.25);
    session.figure("physics-frame-allocations", session.results().counter("BM_PhysicsFrame", "allocations"), 0);
    return session.finish();
}

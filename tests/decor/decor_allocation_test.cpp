// Decorations and the engine sound allocate nothing per frame: frames with a path follower, a
// flock, moving water, a repeating particle emitter that follows its tag, an active mirror and an
// engine sound at work cost no more allocations than the same frames of an idle world.
//
// Every allocation of this test program is counted (support/counting_allocator.hpp); under
// AddressSanitizer the count is left out.

#include <gtest/gtest.h>

#include "platform/audio/audio.hpp"
#include "platform/decor/active_mirror.hpp"
#include "platform/decor/flock.hpp"
#include "platform/decor/particle_emitter.hpp"
#include "platform/decor/path_follower.hpp"
#include "platform/decor/water_motion.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/vehicle/engine_sound.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "support/counting_allocator.hpp"
#include "test_world.hpp"

namespace {

using namespace platform;
using cargo_test::TestWorld;

long allocationsOver(TestWorld& w, int frames) {
    const long before = cargo_test::allocationCount();
    w.frames(frames);
    return cargo_test::allocationCount() - before;
}

/// A road and a truck driving along it, as the other tests of the vehicle build them.
SceneObject& truckOnARoad(Runtime& rt) {
    SceneObject& road = rt.createObject("Road");
    road.transform().setPosition({0, -0.5f, 100});
    road.addComponent<BoxCollider>().setSize({60, 1, 400});
    SceneObject& truck = rt.createObject("Truck");
    truck.setTag("Player");
    truck.transform().setPosition({0, 1.6f, 0});
    truck.addComponent<RigidBody>().setMass(2000.0f);
    truck.addComponent<BoxCollider>().setSize({2.4f, 1.6f, 6.0f});
    truck.addComponent<VehicleController>();
    return truck;
}

void decorate(Runtime& rt) {
    SceneObject& a = rt.createObject("A");
    SceneObject& b = rt.createObject("B");
    b.transform().setPosition({10, 0, 5});
    auto& boat = rt.createObject("Boat").addComponent<PathFollower>();
    boat.waypoints = {&a, &b};
    boat.segmentSeconds = 0.3f;  // many segments within the counted frames
    boat.mode = PathMode::PingPong;

    SceneObject& flock = rt.createObject("Flock");
    flock.addComponent<Flock>();
    for (int i = 0; i < 4; ++i) {
        SceneObject& bird = rt.createObject("Bird", &flock);
        rt.createObject("Body", &bird);
        rt.createObject("Wings", &bird);
    }
    SceneObject& water = rt.createObject("Water");
    water.addComponent<WaterMotion>();
    for (int i = 0; i < 4; ++i) rt.createObject("Ripple", &water);

    SceneObject& rain = rt.createObject("Rain");
    auto& drops = rain.addComponent<ParticleEmitter>();
    drops.lifetime = 0.2f;  // many relaunches within the counted frames
    drops.followTag = "Player";
    drops.keepFollowing = true;
    for (int i = 0; i < 20; ++i) rt.createObject("Drop", &rain);

    auto& mirror = rt.createObject("Mirror").addComponent<ActiveMirror>();
    mirror.source = &flock;
    mirror.targets = {&water};

    AudioMixer::of(rt).addClip(
        std::make_shared<AudioClip>("hum", 1, 8000, std::vector<float>(8000, 0.1f)));
    SceneObject& engine = rt.createObject("Engine");
    auto& source = engine.addComponent<AudioSource>();
    source.clip = "hum";
    source.loop = true;
    source.play();
    engine.addComponent<EngineSound>();
}

TEST(DecorAllocation, DecoratedFramesAllocateNoMoreThanPlainOnes) {
    if (!cargo_test::countingAllocations())
        GTEST_SKIP() << "the sanitizer's allocator is not counted";
    static const bool registered = [] {
        registerPlatformClasses();
        return true;
    }();
    (void)registered;
    long plain = 0;
    {
        TestWorld w;
        SceneObject& truck = truckOnARoad(w.rt());
        w.frames(60);
        truck.getComponent<VehicleController>()->setDriveCommand({.throttle = 1.0f});
        w.frames(10);
        plain = allocationsOver(w, 120);
    }
    TestWorld w;
    SceneObject& truck = truckOnARoad(w.rt());
    decorate(w.rt());
    w.frames(60);
    truck.getComponent<VehicleController>()->setDriveCommand({.throttle = 1.0f});
    w.frames(10);
    EXPECT_LE(allocationsOver(w, 120), plain);
}

}  // namespace

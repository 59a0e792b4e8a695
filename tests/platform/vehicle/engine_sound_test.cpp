// The engine sound: its source's pitch and volume follow the speed of the vehicle it finds by tag,
// from idle at a standstill towards the top at speed and back when braking; a vehicle that goes
// away leaves the source silent, and the next one is taken.

#include <gtest/gtest.h>

#include "platform/audio/audio.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/vehicle/engine_sound.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "test_world.hpp"

namespace {

using namespace platform;

struct EngineWorld {
    cargo_test::TestWorld w;
    SceneObject& truck = makeTruck("Truck", 0.0f);
    AudioSource& source = makeEngine();
    EngineSound& engine = *source.object().getComponent<EngineSound>();

    SceneObject& makeTruck(const std::string& name, float x) {
        if (!w.rt().findPath("Road")) {
            SceneObject& road = w.rt().createObject("Road");
            road.transform().setPosition({0, -0.5f, 100});
            road.addComponent<BoxCollider>().setSize({60, 1, 400});
        }
        SceneObject& o = w.rt().createObject(name);
        o.setTag("Player");
        o.transform().setPosition({x, 1.6f, 0});
        o.addComponent<RigidBody>().setMass(2000.0f);
        o.addComponent<BoxCollider>().setSize({2.4f, 1.6f, 6.0f});
        o.addComponent<VehicleController>();
        // A tagged part first in the hierarchy below: the engine sound looks up to the vehicle.
        w.rt().createObject("Cab", &o).setTag("Player");
        return o;
    }
    AudioSource& makeEngine() {
        AudioMixer::of(w.rt()).addClip(
            std::make_shared<AudioClip>("hum", 1, 8000, std::vector<float>(8000, 0.1f)));
        SceneObject& o = w.rt().createObject("EngineSound");
        auto& s = o.addComponent<AudioSource>();
        s.clip = "hum";
        s.loop = true;
        s.play();
        o.addComponent<EngineSound>();
        return s;
    }
    void drive(DriveCommand c) { truck.getComponent<VehicleController>()->setDriveCommand(c); }
};

TEST(EngineSound, PitchAndVolumeFollowTheVehiclesSpeed) {
    EngineWorld e;
    e.w.seconds(1);
    EXPECT_EQ(e.engine.vehicle(), e.truck.getComponent<VehicleController>());
    EXPECT_TRUE(e.source.isPlaying());
    EXPECT_NEAR(e.source.pitch, e.engine.idlePitch, 0.02f);
    EXPECT_NEAR(e.source.volume, e.engine.idleVolume, 0.02f);

    e.drive({.throttle = 1.0f});
    e.w.seconds(0.3);
    EXPECT_GT(e.source.volume, e.engine.idleVolume + 0.1f) << "the throttle revs before the speed comes";
    e.w.seconds(12);
    const float fast = e.source.pitch;
    EXPECT_GT(fast, e.engine.idlePitch + 0.8f * (e.engine.topPitch - e.engine.idlePitch));
    EXPECT_LE(fast, e.engine.topPitch + 1e-4f);
    EXPECT_GT(e.source.volume, 0.7f);
    // The voice plays at the source's pitch.
    AudioMixer::of(e.w.rt()).update();  // what the front end does once a frame
    const auto& out = dynamic_cast<HeadlessAudioOutput&>(AudioMixer::of(e.w.rt()).output());
    ASSERT_NE(out.settings(1), nullptr);
    EXPECT_FLOAT_EQ(out.settings(1)->pitch, e.source.pitch);

    e.drive({.brake = 1.0f});
    e.w.seconds(6);
    EXPECT_NEAR(e.source.pitch, e.engine.idlePitch, 0.02f);
}

TEST(EngineSound, AVehicleThatGoesAwayLeavesItSilentUntilTheNextIsTaken) {
    EngineWorld e;
    e.w.seconds(0.5);
    e.truck.setActive(false);
    e.w.frames(1);
    EXPECT_EQ(e.engine.vehicle(), nullptr);
    EXPECT_EQ(e.source.volume, 0.0f);
    SceneObject& other = e.makeTruck("Other", 10.0f);
    e.w.frames(2);
    EXPECT_EQ(e.engine.vehicle(), other.getComponent<VehicleController>());
    EXPECT_NEAR(e.source.volume, e.engine.idleVolume, 0.05f);
}

}  // namespace

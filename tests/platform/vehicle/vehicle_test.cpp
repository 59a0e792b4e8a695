// Vehicle controller: driving on a road by physics, trigger entries, kinematic holding,
// teleports, the autopilot, wheel rays past triggers, the objects that show the wheels; the
// physics world ending with its runtime.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/input/input.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/transform.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::TestWorld;

namespace {

/// Appends "<object>.trigger:<other collider's object>".
class TriggerProbe : public Component {
public:
    static void describe(ClassBuilder<TriggerProbe>& c) { c.name("VehicleTriggerProbe"); }
    void onTriggerEntered(Collider& other) override {
        notices().push_back(object().name() + ".trigger:" + other.object().name());
    }
};

int count(const std::string& notice) {
    return static_cast<int>(std::count(notices().begin(), notices().end(), notice));
}

SceneObject& makeStatic(Runtime& rt, const std::string& name, glm::vec3 position, glm::vec3 size,
                        bool trigger = false) {
    SceneObject& o = rt.createObject(name);
    o.transform().setPosition(position);
    auto& box = o.addComponent<BoxCollider>();
    box.setSize(size);
    box.setTrigger(trigger);
    o.addComponent<TriggerProbe>();
    return o;
}

/// A flat road (top face at y = 0) 400 m long along +Z, 60 m wide, and a 2,000 kg truck on it
/// at the origin, facing +Z.
struct Road {
    TestWorld w;
    SceneObject& ground = makeStatic(w.rt(), "Road", {0, -0.5f, 100}, {60, 1, 400});
    SceneObject& truck = makeTruck();
    VehicleController& vehicle = *truck.getComponent<VehicleController>();
    RigidBody& body = *truck.getComponent<RigidBody>();

    SceneObject& makeTruck() {
        SceneObject& o = w.rt().createObject("Truck");
        o.transform().setPosition({0, 1.6f, 0});
        auto& rb = o.addComponent<RigidBody>();
        rb.setMass(2000.0f);
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({2.4f, 1.6f, 6.0f});
        o.addComponent<VehicleController>();
        o.addComponent<TriggerProbe>();
        return o;
    }
    glm::vec3 position() const { return truck.transform().position(); }
    void drive(DriveCommand c) { vehicle.setDriveCommand(c); }
};

}  // namespace

TEST(Vehicle, SettlesOnItsWheelsAndDrivesAtASensibleTopSpeed) {
    Road r;
    r.w.seconds(2);
    ASSERT_TRUE(r.vehicle.ready());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.vehicle.wheelOnGround(i)) << i;
    const float restY = r.position().y;
    EXPECT_GT(restY, 0.8f + 0.3f);  // the box rides on its springs, clear of the road
    EXPECT_NEAR(r.position().z, 0.0f, 0.05f);

    r.drive({.throttle = 1.0f});
    r.w.seconds(3);
    EXPECT_GT(r.vehicle.forwardSpeed(), 5.0f);  // moving off briskly
    r.w.seconds(12);
    EXPECT_GT(r.vehicle.forwardSpeed(), 17.0f);
    EXPECT_LT(r.vehicle.forwardSpeed(), 21.0f);
    EXPECT_GT(r.position().z, 100.0f);
    EXPECT_NEAR(r.position().x, 0.0f, 0.5f);  // straight ahead

    r.drive({.brake = 1.0f});
    r.w.seconds(6);
    EXPECT_NEAR(r.vehicle.forwardSpeed(), 0.0f, 0.05f);
    const float stoppedZ = r.position().z;
    r.w.seconds(1);
    EXPECT_NEAR(r.position().z, stoppedZ, 0.02f);
}

TEST(Vehicle, SteersRightAndLeftAndReverses) {
    struct Case {
        float steer;
        float throttle;
    };
    for (Case c : {Case{1.0f, 0.6f}, Case{-1.0f, 0.6f}, Case{0.0f, -1.0f}}) {
        Road r;
        r.w.seconds(1);
        r.drive({.throttle = c.throttle, .steer = c.steer});
        r.w.seconds(3);
        const glm::vec3 p = r.position();
        if (c.steer > 0) {
            EXPECT_GT(p.x, 1.0f);  // +X is to the right of a vehicle facing +Z
        } else if (c.steer < 0) {
            EXPECT_LT(p.x, -1.0f);
        }
        if (c.throttle < 0) {
            EXPECT_LT(p.z, -3.0f);
            EXPECT_GT(r.vehicle.forwardSpeed(), -5.5f);
        } else {
            EXPECT_GT(p.z, 2.0f);
        }
    }
}

TEST(Vehicle, ThePlayerDrivesWithTheArrowKeysOrLetters) {
    struct Case {
        std::vector<Key> keys;
        float throttle, steer;
        bool handbrake;
    };
    const Case cases[] = {
        {{Key::Up}, 1, 0, false},       {{Key::W, Key::D}, 1, 1, false}, {{Key::Down, Key::Left}, -1, -1, false},
        {{Key::S, Key::A}, -1, -1, false}, {{Key::Right}, 0, 1, false},  {{Key::Space}, 0, 0, true},
        {{Key::Up, Key::Down}, 0, 0, false},
    };
    for (const Case& c : cases) {
        Road r;
        r.vehicle.setPlayerControlled(true);
        r.drive({.throttle = 1.0f, .steer = -1.0f});  // code's command: not used for a player
        r.w.frames(1);
        for (Key k : c.keys) Input::of(r.w.rt()).queueKeyDown(k);
        r.w.frames(1);
        const DriveCommand& got = r.vehicle.appliedCommand();
        EXPECT_EQ(got.throttle, c.throttle) << keyName(c.keys[0]);
        EXPECT_EQ(got.steer, c.steer) << keyName(c.keys[0]);
        EXPECT_EQ(got.handbrake, c.handbrake) << keyName(c.keys[0]);
    }
    // Held keys drive it off.
    Road r;
    r.vehicle.setPlayerControlled(true);
    Input::of(r.w.rt()).queueKeyDown(Key::Up);
    r.w.seconds(4);
    EXPECT_GT(r.position().z, 10.0f);
}

TEST(Vehicle, DrivingThroughATriggerReportsOnceToEachSideAndTheWheelsDoNotRideOnIt) {
    Road r;
    makeStatic(r.w.rt(), "Zone", {0, 1.5f, 40}, {20, 3, 10}, true);
    // Lying on the road below the chassis, in reach of the wheels' rays only.
    makeStatic(r.w.rt(), "Paint", {0, 0.2f, 20}, {20, 0.4f, 10}, true);
    r.w.seconds(1);
    const float restY = r.position().y;
    r.drive({.throttle = 0.7f});
    float highest = restY;
    bool inside = false;
    for (int i = 0; i < 60 * 12 && r.position().z < 70; ++i) {
        r.w.frames(1);
        if (std::abs(r.position().z - 20) < 3) {
            inside = true;
            highest = std::max(highest, r.position().y);
        }
    }
    ASSERT_TRUE(inside);
    EXPECT_GT(r.position().z, 50.0f);
    EXPECT_LT(highest, restY + 0.1f);
    EXPECT_EQ(count("Zone.trigger:Truck"), 1);
    EXPECT_EQ(count("Truck.trigger:Zone"), 1);
    EXPECT_EQ(notices().size(), 2u);
}

TEST(Vehicle, HeldKinematicItStaysPutAndDrivesOnFromRestWhenReleased) {
    Road r;
    r.w.seconds(1);
    r.drive({.throttle = 1.0f});
    r.w.seconds(3);
    ASSERT_GT(r.vehicle.forwardSpeed(), 5.0f);

    r.body.setKinematic(true);
    r.w.frames(1);
    const glm::vec3 held = r.position();
    r.w.seconds(2);
    EXPECT_EQ(r.position(), held);  // no gravity, no engine
    EXPECT_EQ(r.vehicle.forwardSpeed(), 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.vehicle.wheelSpin(i), 0.0f) << i;

    // Placed on a marker while held, as a level start does.
    r.truck.transform().setPosition({5, 1.6f, 80});
    r.w.frames(2);
    EXPECT_EQ(r.position(), glm::vec3(5, 1.6f, 80));

    r.body.setKinematic(false);
    r.w.frames(1);
    EXPECT_LT(r.vehicle.forwardSpeed(), 0.5f);  // from rest, not with the speed it had
    r.w.seconds(3);
    EXPECT_GT(r.vehicle.forwardSpeed(), 5.0f);
    EXPECT_GT(r.position().z, 85.0f);
    EXPECT_NEAR(r.position().x, 5.0f, 0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.vehicle.wheelOnGround(i)) << i;
}

TEST(Vehicle, ATeleportStartsItAgainFromRestOnFreshWheels) {
    Road r;
    r.w.seconds(1);
    const float restY = r.position().y;
    r.drive({.throttle = 1.0f});
    r.w.seconds(5);
    ASSERT_GT(r.vehicle.forwardSpeed(), 8.0f);
    ASSERT_GT(r.vehicle.wheelSpin(2), 15.0f);

    // Dropped from above: wheels off the road keep their spin unless the teleport resets it.
    r.drive({});
    r.truck.transform().setPosition({-10, restY + 3, 20});
    r.truck.transform().setRotation(glm::quat(1, 0, 0, 0));
    r.w.frames(1);
    EXPECT_LT(std::abs(r.vehicle.forwardSpeed()), 0.5f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(r.vehicle.wheelOnGround(i)) << i;
        EXPECT_EQ(r.vehicle.wheelSpin(i), 0.0f) << i;
    }
    r.w.seconds(2);
    r.truck.transform().setPosition({-10, restY, 20});
    float highest = r.position().y, lowest = r.position().y;
    for (int i = 0; i < 60; ++i) {
        r.w.frames(1);
        highest = std::max(highest, r.position().y);
        lowest = std::min(lowest, r.position().y);
    }
    EXPECT_LT(highest - lowest, 0.1f);  // no kick from the springs' old state
    EXPECT_NEAR(r.position().x, -10.0f, 0.1f);
    EXPECT_NEAR(r.position().z, 20.0f, 0.5f);
}

TEST(Vehicle, AutopilotReachesItsTargetAndAPathInOrder) {
    {
        Road r;
        r.vehicle.setAutopilotTarget({20, 0, 60});
        r.vehicle.setArrivalRadius(3.0f);
        for (int i = 0; i < 60 * 40 && !r.vehicle.autopilotArrived(); ++i) r.w.frames(1);
        ASSERT_TRUE(r.vehicle.autopilotArrived());
        r.w.seconds(4);  // it holds still there
        const glm::vec3 p = r.position();
        EXPECT_LT(glm::length(glm::vec2(p.x - 20, p.z - 60)), 4.0f);
        EXPECT_NEAR(r.vehicle.forwardSpeed(), 0.0f, 0.1f);
    }
    {
        Road r;
        r.vehicle.setAutopilotSpeed(8.0f);
        ASSERT_TRUE(r.vehicle.setAutopilotPath({{0, 0, 40}, {-15, 0, 70}, {0, 0, 110}}));
        float fastest = 0.0f;
        float leftmost = 0.0f;
        for (int i = 0; i < 60 * 60 && !r.vehicle.autopilotArrived(); ++i) {
            r.w.frames(1);
            fastest = std::max(fastest, r.vehicle.forwardSpeed());
            leftmost = std::min(leftmost, r.position().x);
        }
        ASSERT_TRUE(r.vehicle.autopilotArrived());
        EXPECT_LT(leftmost, -11.0f);  // went by the middle point
        EXPECT_LT(fastest, 8.6f);     // within its speed limit
        EXPECT_FALSE(r.vehicle.setAutopilotPath({{0, 0, NAN}}));
        EXPECT_TRUE(r.vehicle.autopilotArrived());  // a refused path changes nothing
    }
}

namespace {

/// The Road's truck with four wheel objects as its children, listed in `wheels`.
struct WheeledRoad : Road {
    std::vector<SceneObject*> shown;
    WheeledRoad() {
        for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            SceneObject& o = w.rt().createObject(name, &truck);
            shown.push_back(&o);
            vehicle.wheels.emplace_back(o);
        }
    }
    glm::vec3 local(int i) const { return shown[i]->transform().localPosition(); }
    /// Degrees the wheel is turned to the right of the chassis' forward.
    float yaw(int i) const {
        // The axle: rolling leaves it alone, steering swings it.
        const glm::vec3 axle = shown[i]->transform().localRotation() * glm::vec3(1, 0, 0);
        return glm::degrees(std::atan2(-axle.z, axle.x));
    }
    /// Radians the wheel has rolled forwards about its axle, -pi..pi.
    float roll(int i) const {
        const glm::vec3 up = shown[i]->transform().localRotation() * glm::vec3(0, 1, 0);
        return std::atan2(up.z, up.y);
    }
};

// The mounts the Road's truck takes from its box: x ±1.2, y -0.8, z ±2.1.
constexpr float kMountX = 1.2f, kMountY = -0.8f, kMountZ = 2.1f;

}  // namespace

TEST(VehicleWheels, HangOnTheirSpringsUnderTheirMounts) {
    WheeledRoad r;
    r.w.seconds(2);
    const float signs[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = r.local(i);
        EXPECT_NEAR(p.x, signs[i][0] * kMountX, 1e-3f) << i;
        EXPECT_NEAR(p.z, signs[i][1] * kMountZ, 1e-3f) << i;
        // Loaded: the spring shorter than at rest (0.4 m), within its travel.
        EXPECT_LT(p.y, kMountY - 0.4f + 0.25f) << i;
        EXPECT_GT(p.y, kMountY - 0.4f + 0.02f) << i;
        // On the road: the wheel's centre one radius above it.
        const glm::vec3 world = r.shown[i]->transform().position();
        EXPECT_NEAR(world.y, 0.45f, 0.03f) << i;
    }
}

TEST(VehicleWheels, RollWithTheDistanceDrivenAndTheFrontOnesSteer) {
    WheeledRoad r;
    r.w.seconds(2);
    // Creeping forwards less than half a turn: the roll angle is distance / radius.
    const float z0 = r.position().z;
    const float roll0 = r.roll(2);
    r.drive({.throttle = 0.3f});
    for (int i = 0; i < 120 && r.position().z - z0 < 1.0f; ++i) r.w.frames(1);
    r.drive({.brake = 1.0f});
    r.w.seconds(1);
    const float driven = r.position().z - z0;
    ASSERT_GT(driven, 0.8f);
    ASSERT_LT(driven, 1.35f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.roll(i) - roll0, driven / 0.45f, 0.15f) << i;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.yaw(i), 0.0f, 0.5f) << i;

    // Turning right at walking pace: the front wheels at the controller's angle, the rear ones
    // straight; all four follow the chassis round the bend.
    r.drive({.throttle = 0.3f, .steer = 1.0f});
    r.w.seconds(1.5);
    const float steer = r.vehicle.steeringDegrees();
    ASSERT_GT(steer, 20.0f);
    EXPECT_NEAR(r.yaw(0), steer, 0.5f);
    EXPECT_NEAR(r.yaw(1), steer, 0.5f);
    EXPECT_NEAR(r.yaw(2), 0.0f, 0.5f);
    EXPECT_NEAR(r.yaw(3), 0.0f, 0.5f);
    EXPECT_NEAR(r.local(0).z, kMountZ, 1e-3f);  // still on their mounts, whatever the heading
}

TEST(VehicleWheels, RideOverABumpAndRestWhileHeld) {
    WheeledRoad r;
    // A plank 12 cm high under the front left wheel only.
    makeStatic(r.w.rt(), "Plank", {-1.2f, 0.06f, 2.1f}, {0.6f, 0.12f, 0.6f});
    r.w.seconds(2);
    // The chassis leans; the wheel on the plank is pushed up against it.
    EXPECT_GT(r.local(0).y - r.local(1).y, 0.05f);
    EXPECT_NEAR(r.shown[0]->transform().position().y, 0.12f + 0.45f, 0.04f);
    EXPECT_NEAR(r.shown[1]->transform().position().y, 0.45f, 0.04f);

    // Held still, the wheels stay as they were; moved while held, they move along.
    r.body.setKinematic(true);
    r.w.frames(1);
    const glm::vec3 before = r.local(0);
    r.truck.transform().setPosition({5, 3, 40});
    r.w.seconds(1);
    EXPECT_EQ(r.local(0), before);
    EXPECT_NEAR(glm::distance(r.shown[0]->transform().position(),
                              glm::vec3(r.truck.transform().localToWorld() * glm::vec4(before, 1))), 0.0f, 1e-4f);
}

TEST(VehicleWheels, AWheelObjectElsewhereIsPlacedInTheWorld) {
    Road r;
    SceneObject& loose = r.w.rt().createObject("LooseWheel");
    r.vehicle.wheels = {ObjectRef(loose), {}, {}, {}};
    r.drive({.throttle = 1.0f, .steer = 0.5f});
    r.w.seconds(3);
    // Where the front left wheel is: beside the chassis, ahead of its centre, on the road.
    const glm::vec3 inChassis = glm::vec3(r.truck.transform().worldToLocal() * glm::vec4(loose.transform().position(), 1));
    EXPECT_NEAR(inChassis.x, -kMountX, 0.02f);
    EXPECT_NEAR(inChassis.z, kMountZ, 0.02f);
    EXPECT_NEAR(loose.transform().position().y, 0.45f, 0.06f);
}

namespace {

/// The Road's truck with a pulling force of 2.5 m/s² (5,000 N on 2,000 kg), a cab wall at the
/// front of its top face and a 1 m crate held on that top face by friction alone: 0.75 on the
/// truck's 0.5, so it slides beyond 0.375 × 9.81 = 3.7 m/s².
struct LoadedRoad : Road {
    SceneObject& crate = w.rt().createObject("Crate", &truck);
    LoadedRoad() {
        vehicle.engineForce = 5000.0f;
        body.setFriction(0.5f);
        SceneObject& cab = w.rt().createObject("Cab", &truck);
        cab.transform().setLocalPosition({0, 1.3f, 2.5f});
        cab.addComponent<BoxCollider>().setSize({2.4f, 1.0f, 1.0f});
        crate.transform().setLocalPosition({0, 0.8f + 0.5f + 0.02f, -1.0f});
        auto& rb = crate.addComponent<RigidBody>();
        rb.setMass(60.0f);
        rb.setFriction(0.75f);
        crate.addComponent<BoxCollider>();
    }
    /// The crate is on the top face: above it, and within its sides and ends.
    bool crateOnBoard() const {
        const glm::vec3 at = glm::vec3(truck.transform().worldToLocal() * glm::vec4(crate.transform().position(), 1));
        return at.y > 1.1f && std::abs(at.x) < 1.2f && std::abs(at.z) < 3.0f;
    }
};

}  // namespace

TEST(VehicleCargo, FullThrottleAndHardBrakingOnAStraightRoadKeepTheLoad) {
    LoadedRoad r;
    r.w.seconds(1);
    r.drive({.throttle = 1.0f});
    r.w.seconds(8);
    ASSERT_GT(r.vehicle.forwardSpeed(), 12.0f);
    EXPECT_TRUE(r.crateOnBoard());
    const float z = r.crate.transform().localPosition().z;
    EXPECT_NEAR(z, -1.0f, 0.3f);  // the engine never pulls harder than friction holds
    r.drive({.brake = 1.0f});
    r.w.seconds(4);
    EXPECT_NEAR(r.vehicle.forwardSpeed(), 0.0f, 0.1f);
    EXPECT_TRUE(r.crateOnBoard());  // slid forward against the cab, still on board
}

TEST(VehicleCargo, TheCarefulAutopilotKeepsTheLoadRoundASharpCornerAndRecklessDrivingThrowsIt) {
    {
        LoadedRoad r;
        r.vehicle.setAutopilotSpeed(12.0f);
        r.vehicle.setAutopilotAcceleration(2.0f);
        ASSERT_TRUE(r.vehicle.setAutopilotPath({{0, 0, 40}, {25, 0, 40}}));  // a right angle
        bool always = true;
        for (int i = 0; i < 60 * 60 && !r.vehicle.autopilotArrived(); ++i) {
            r.w.frames(1);
            always = always && r.crateOnBoard();
        }
        EXPECT_TRUE(r.vehicle.autopilotArrived());
        EXPECT_TRUE(always);
        EXPECT_GT(r.position().x, 18.0f);
    }
    {
        // Full throttle up to 12 m/s, then full lock with the throttle held.
        LoadedRoad r;
        r.w.seconds(1);
        r.drive({.throttle = 1.0f});
        for (int i = 0; i < 60 * 12 && r.vehicle.forwardSpeed() < 12.0f; ++i) r.w.frames(1);
        ASSERT_TRUE(r.crateOnBoard());
        r.drive({.throttle = 1.0f, .steer = 1.0f});
        r.w.seconds(3);
        EXPECT_FALSE(r.crateOnBoard());
        EXPECT_LT(r.crate.transform().position().y, 1.0f);  // on the road
    }
}

namespace {
/// Notes, as it ends, whether the physics world of its runtime could still be found.
class WorldWatcher : public Component {
public:
    static void describe(ClassBuilder<WorldWatcher>& c) { c.name("PhysicsWorldWatcher"); }
    ~WorldWatcher() override { notices().push_back(PhysicsWorld::find(runtime()) ? "world" : "no world"); }
};
}  // namespace

TEST(Vehicle, TheWorldEndsWithItsRuntimeBeforeTheObjects) {
    {
        Road r;
        r.truck.addComponent<WorldWatcher>();
        r.drive({.throttle = 1.0f});
        r.w.seconds(1);
        ASSERT_EQ(&PhysicsWorld::of(r.w.rt()), PhysicsWorld::find(r.w.rt()));
        ASSERT_EQ(&r.w.rt().module<PhysicsWorld>(), PhysicsWorld::find(r.w.rt()));
    }
    EXPECT_EQ(notices(), std::vector<std::string>{"no world"});
    // A runtime after it gets a world of its own.
    TestWorld next;
    EXPECT_EQ(PhysicsWorld::find(next.rt()), nullptr);
    SceneObject& o = next.rt().createObject("Box");
    o.addComponent<RigidBody>();
    EXPECT_NE(PhysicsWorld::find(next.rt()), nullptr);
}

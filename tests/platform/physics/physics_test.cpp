// Physics: trigger and collision notices, kinematic holding, disabled colliders, time scale,
// transforms moved by code, friction and restitution, scene-file fields.

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/physics/physics_world.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::notices;
using cargo_test::TestWorld;

namespace {

/// Appends "<object>.trigger:<other collider's object>" and
/// "<object>.collision:<other body's object>/<other collider's object>".
class PhysicsProbe : public Component {
public:
    static void describe(ClassBuilder<PhysicsProbe>& c) { c.name("PhysicsProbe"); }
    void onTriggerEntered(Collider& other) override {
        notices().push_back(object().name() + ".trigger:" + other.object().name());
    }
    void onCollisionEntered(const Collision& c) override {
        notices().push_back(object().name() + ".collision:" + c.object->name() + "/" + c.collider->object().name());
    }
};

/// Destroys whatever enters its object's trigger.
class Crusher : public Component {
public:
    static void describe(ClassBuilder<Crusher>& c) { c.name("PhysicsCrusher"); }
    void onTriggerEntered(Collider& other) override { runtime().destroy(other.object()); }
};

struct BoxSetup {
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    enum Kind { Static, Dynamic, Kinematic } kind = Static;
    bool trigger = false;
    SceneObject* parent = nullptr;
    bool collider = true;
};

SceneObject& makeBox(Runtime& rt, const std::string& name, const BoxSetup& s) {
    SceneObject& o = rt.createObject(name, s.parent);
    o.transform().setPosition(s.position);
    o.addComponent<PhysicsProbe>();
    if (s.kind != BoxSetup::Static) {
        auto& rb = o.addComponent<RigidBody>();
        rb.setKinematic(s.kind == BoxSetup::Kinematic);
    }
    if (s.collider) {
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(s.size);
        c.setTrigger(s.trigger);
    }
    return o;
}

int count(const std::string& notice) {
    return static_cast<int>(std::count(notices().begin(), notices().end(), notice));
}

RigidBody& bodyOf(SceneObject& o) { return *o.getComponent<RigidBody>(); }

/// A static ground (top face at y = 0) under a static trigger zone spanning y 0..2.
struct Yard {
    TestWorld w;
    SceneObject& ground = makeBox(w.rt(), "Ground", {.position = {0, -0.5f, 0}, .size = {40, 1, 40}});
    SceneObject& zone = makeBox(w.rt(), "Zone", {.position = {0, 1, 0}, .size = {4, 2, 4}, .trigger = true});
};

}  // namespace

TEST(PhysicsTriggers, AFallingBodyReportsOnceOnBothSidesAndAgainAfterLeaving) {
    Yard y;
    SceneObject& box = makeBox(y.w.rt(), "Box", {.position = {0, 6, 0}, .kind = BoxSetup::Dynamic});
    y.w.frames(300);  // falls into the zone and rests on the ground inside it
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(count("Zone.trigger:Box"), 1);
    EXPECT_EQ(count("Box.trigger:Zone"), 1);
    EXPECT_EQ(count("Box.collision:Ground/Ground"), 1);
    EXPECT_EQ(count("Ground.collision:Box/Box"), 1);
    // Static colliders never report each other, though the zone touches the ground.
    EXPECT_EQ(count("Zone.trigger:Ground"), 0);
    EXPECT_EQ(count("Ground.trigger:Zone"), 0);

    bodyOf(box).setVelocity({0, 12, 0});  // thrown up out of the zone; falls back in
    y.w.frames(60);
    EXPECT_GT(box.transform().position().y, 3.0f);
    EXPECT_EQ(count("Zone.trigger:Box"), 1);
    y.w.frames(240);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(count("Zone.trigger:Box"), 2);
    EXPECT_EQ(count("Box.trigger:Zone"), 2);
    EXPECT_EQ(count("Box.collision:Ground/Ground"), 2);
}

TEST(PhysicsTriggers, ABodyDrivenThroughATriggerReportsOnEntryOnly) {
    TestWorld w;
    physicsOf(w.rt()).setGravity({0, 0, 0});
    // Made before the gate, yet the gate (the trigger's side) is told first.
    SceneObject& box = makeBox(w.rt(), "Car", {.position = {-5, 0, 0}, .kind = BoxSetup::Dynamic});
    makeBox(w.rt(), "Gate", {.position = {0, 0, 0}, .size = {1, 4, 4}, .trigger = true});
    bodyOf(box).setVelocity({4, 0, 0});
    w.frames(120);  // 8 m: through the gate and out the other side
    EXPECT_GT(box.transform().position().x, 2.0f);
    EXPECT_NEAR(bodyOf(box).velocity().x, 4.0f, 1e-3f);  // a trigger pushes nothing
    EXPECT_EQ(notices(), (std::vector<std::string>{"Gate.trigger:Car", "Car.trigger:Gate"}));
}

TEST(PhysicsTriggers, KinematicBodiesReportTriggersAndChildCollidersTellTheirBody) {
    TestWorld w;
    Runtime& rt = w.rt();
    SceneObject& marker = makeBox(rt, "Marker", {.position = {20, 0, 0}, .size = {3, 3, 3}, .trigger = true});
    SceneObject& car = makeBox(rt, "Car", {.position = {0, 0, 0}, .kind = BoxSetup::Kinematic, .collider = false});
    makeBox(rt, "Hull", {.position = {0, 0, 0}, .parent = &car});
    w.frames(10);
    EXPECT_TRUE(notices().empty());
    car.transform().setPosition({20, 0, 0});  // moved onto the marker while held
    w.frames(10);
    EXPECT_EQ(car.transform().position(), glm::vec3(20, 0, 0));
    EXPECT_EQ(count("Marker.trigger:Hull"), 1);
    EXPECT_EQ(count("Hull.trigger:Marker"), 1);
    EXPECT_EQ(count("Car.trigger:Marker"), 1);  // the body's object hears it too
    EXPECT_EQ(notices().size(), 3u);
    (void)marker;
}

TEST(PhysicsTriggers, ABodyWithSeveralCollidersEntersATriggerOnceAndStillEntersWithItsOwnBoxOff) {
    TestWorld w;
    Runtime& rt = w.rt();
    physicsOf(rt).setGravity({0, 0, 0});
    // A vehicle: a box on its root and two more on children (body and cab), all one body.
    SceneObject& car =
        makeBox(rt, "Car", {.position = {-6, 0, 0}, .size = {2, 1, 2}, .kind = BoxSetup::Dynamic});
    makeBox(rt, "Body", {.position = {-6, 0, 0}, .size = {2, 1, 2}, .parent = &car});
    makeBox(rt, "Cab", {.position = {-5.5f, 1, 0}, .size = {1, 1, 2}, .parent = &car});
    makeBox(rt, "Gate", {.position = {0, 0, 0}, .size = {1, 6, 6}, .trigger = true});
    bodyOf(car).setVelocity({4, 0, 0});
    w.frames(90);  // 6 m: every collider of the car overlaps the gate
    EXPECT_EQ(count("Car.trigger:Gate"), 1);
    EXPECT_EQ(count("Gate.trigger:Car"), 1);  // the root's box has the lowest serial
    EXPECT_EQ(notices().size(), 2u);

    // The root's box off (as a failed run leaves it): back out, and in again on the children.
    car.getComponent<BoxCollider>()->setEnabled(false);
    car.transform().setPosition({-6, 0, 0});
    bodyOf(car).setVelocity({0, 0, 0});
    w.frames(5);
    notices().clear();
    bodyOf(car).setVelocity({4, 0, 0});
    w.frames(90);
    EXPECT_EQ(count("Car.trigger:Gate"), 1);
    EXPECT_EQ(count("Gate.trigger:Body"), 1);
    EXPECT_EQ(count("Body.trigger:Gate"), 1);
    EXPECT_EQ(count("Gate.trigger:Cab"), 0);
    EXPECT_EQ(notices().size(), 3u);
}

TEST(PhysicsBodies, KinematicHoldsTheBodyWhereItIsAndReleaseFallsFromRest) {
    TestWorld w;
    SceneObject& box = makeBox(w.rt(), "Box", {.position = {0, 50, 0}, .kind = BoxSetup::Dynamic});
    RigidBody& rb = bodyOf(box);
    w.frames(30);
    const float fallen = box.transform().position().y;
    EXPECT_LT(fallen, 49.0f);
    EXPECT_LT(rb.velocity().y, -4.0f);

    rb.setKinematic(true);
    EXPECT_TRUE(rb.isKinematic());
    w.frames(120);
    EXPECT_EQ(box.transform().position().y, fallen);
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));

    rb.setKinematic(false);
    w.frames(1);
    // From rest: one step of gravity, not the speed it had when it was held.
    EXPECT_NEAR(rb.velocity().y, -9.81f / 60.0f, 1e-3f);
    w.frames(59);
    EXPECT_LT(box.transform().position().y, fallen - 3.0f);
}

TEST(PhysicsBodies, AReleasedBodyDrivesOnWithTheVelocityGivenAfterRelease) {
    TestWorld w;
    physicsOf(w.rt()).setGravity({0, 0, 0});
    SceneObject& box = makeBox(w.rt(), "Box", {.kind = BoxSetup::Kinematic});
    RigidBody& rb = bodyOf(box);
    rb.setVelocity({5, 0, 0});  // ignored while held
    w.frames(30);
    EXPECT_EQ(box.transform().position(), glm::vec3(0.0f));
    rb.setKinematic(false);
    rb.setVelocity({5, 0, 0});
    w.frames(60);
    EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-3f);
}

TEST(PhysicsBodies, CollisionsNameTheOtherBodysObject) {
    struct Case {
        const char* name;
        std::function<void(Runtime&)> build;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"other has a rigid body",
         [](Runtime& rt) {
             makeBox(rt, "A", {.position = {-2, 0, 0}, .kind = BoxSetup::Dynamic});
             makeBox(rt, "B", {.position = {2, 0, 0}, .kind = BoxSetup::Dynamic});
             bodyOf(*rt.findActive("A")).setVelocity({3, 0, 0});
             bodyOf(*rt.findActive("B")).setVelocity({-3, 0, 0});
         },
         {"A.collision:B/B", "B.collision:A/A"}},
        {"other has none",
         [](Runtime& rt) {
             makeBox(rt, "A", {.position = {-2, 0, 0}, .kind = BoxSetup::Dynamic});
             makeBox(rt, "Wall", {.position = {2, 0, 0}, .size = {1, 4, 4}});
             bodyOf(*rt.findActive("A")).setVelocity({3, 0, 0});
         },
         {"A.collision:Wall/Wall", "Wall.collision:A/A"}},
        {"the collider is a child of the body's object",
         [](Runtime& rt) {
             SceneObject& cart = makeBox(rt, "Cart", {.position = {-2, 0, 0}, .kind = BoxSetup::Dynamic, .collider = false});
             makeBox(rt, "Bumper", {.position = {-1.5f, 0, 0}, .parent = &cart});
             makeBox(rt, "Wall", {.position = {2, 0, 0}, .size = {1, 4, 4}});
             bodyOf(cart).setVelocity({3, 0, 0});
         },
         {"Cart.collision:Wall/Wall", "Wall.collision:Cart/Bumper"}},
        {"a kinematic body pushes a dynamic one",
         [](Runtime& rt) {
             makeBox(rt, "Ram", {.position = {-2, 0, 0}, .kind = BoxSetup::Kinematic});
             makeBox(rt, "A", {.position = {-0.4f, 0, 0}, .kind = BoxSetup::Dynamic});
         },
         {"Ram.collision:A/A", "A.collision:Ram/Ram"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        physicsOf(w.rt()).setGravity({0, 0, 0});
        c.build(w.rt());
        if (SceneObject* ram = w.rt().findActive("Ram")) {
            w.frames(1);
            ram->transform().setPosition({-1.2f, 0, 0});  // pushed into A by code
        }
        w.frames(90);
        std::vector<std::string> got = notices();
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = c.expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST(PhysicsBodies, ADisabledColliderTouchesNothing) {
    Yard y;
    y.ground.getComponent<BoxCollider>()->setEnabled(false);
    y.zone.getComponent<BoxCollider>()->setEnabled(false);
    SceneObject& box = makeBox(y.w.rt(), "Box", {.position = {0, 4, 0}, .kind = BoxSetup::Dynamic});
    y.w.frames(90);
    EXPECT_LT(box.transform().position().y, -5.0f);  // fell through the ground
    EXPECT_TRUE(notices().empty()) << ::testing::PrintToString(notices());
    EXPECT_FALSE(physicsOf(y.w.rt()).raycast({0, 10, 3}, {0, -1, 0}, 20));

    // A body's own collider, disabled, leaves it without a shape: enabled again it lands.
    y.ground.getComponent<BoxCollider>()->setEnabled(true);
    box.getComponent<BoxCollider>()->setEnabled(false);
    box.transform().setPosition({0, 4, 0});
    y.w.frames(90);
    EXPECT_LT(box.transform().position().y, -5.0f);
    box.getComponent<BoxCollider>()->setEnabled(true);
    box.transform().setPosition({0, 4, 0});
    y.w.frames(120);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(count("Box.collision:Ground/Ground"), 1);
}

TEST(PhysicsBodies, ABodyAtRestFallsWhenItsSupportGoes) {
    const std::pair<const char*, std::function<void(SceneObject&)>> cases[] = {
        {"ground moved away", [](SceneObject& g) { g.transform().setPosition({0, -50, 0}); }},
        {"ground collider disabled", [](SceneObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); }},
    };
    for (const auto& [name, removeSupport] : cases) {
        SCOPED_TRACE(name);
        Yard y;
        SceneObject& box = makeBox(y.w.rt(), "Box", {.position = {5, 1, 5}, .kind = BoxSetup::Dynamic});
        y.w.frames(300);  // long enough to fall asleep
        ASSERT_NEAR(box.transform().position().y, 0.5f, 0.05f);
        removeSupport(y.ground);
        y.w.frames(60);
        EXPECT_LT(box.transform().position().y, -3.0f);
    }
}

TEST(PhysicsBodies, TimeScaleZeroFreezesBodiesAndOneResumesThem) {
    TestWorld w;
    SceneObject& box = makeBox(w.rt(), "Box", {.position = {0, 50, 0}, .kind = BoxSetup::Dynamic});
    w.frames(20);
    const glm::vec3 at = box.transform().position();
    const glm::vec3 speed = bodyOf(box).velocity();
    w.rt().setTimeScale(0);
    w.frames(60);
    EXPECT_EQ(box.transform().position(), at);
    EXPECT_EQ(bodyOf(box).velocity(), speed);
    w.rt().setTimeScale(1);
    w.frames(1);
    EXPECT_LT(box.transform().position().y, at.y);
    EXPECT_NEAR(bodyOf(box).velocity().y, speed.y - 9.81f / 60.0f, 1e-3f);

    // Half speed: one step every other frame.
    w.rt().setTimeScale(0.5f);
    const float before = bodyOf(box).velocity().y;
    w.frames(20);
    EXPECT_NEAR(bodyOf(box).velocity().y, before - 10 * 9.81f / 60.0f, 1e-3f);
}

TEST(PhysicsBodies, MovingATransformByCodeMovesItsBodyOrCollider) {
    TestWorld w;
    Runtime& rt = w.rt();
    SceneObject& box = makeBox(rt, "Box", {.position = {0, 50, 0}, .kind = BoxSetup::Dynamic});
    SceneObject& wall = makeBox(rt, "Wall", {.position = {5, 0, 0}, .size = {1, 4, 4}});
    w.frames(30);
    ASSERT_LT(bodyOf(box).velocity().y, -4.0f);
    box.transform().setPosition({-30, 80, 0});  // placed there, from rest
    w.frames(1);
    EXPECT_NEAR(box.transform().position().x, -30.0f, 1e-4f);
    EXPECT_NEAR(box.transform().position().y, 80.0f, 0.01f);
    EXPECT_NEAR(bodyOf(box).velocity().y, -9.81f / 60.0f, 1e-3f);

    auto hit = physicsOf(rt).raycast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), &wall);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    wall.transform().setPosition({-8, 0, 0});  // a static collider follows its transform too
    EXPECT_FALSE(physicsOf(rt).raycast({0, 0, 0}, {1, 0, 0}, 100));
    hit = physicsOf(rt).raycast({0, 0, 0}, {-1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, 1.0f, 1e-4f);

    // Scale and size count as well.
    wall.transform().setLocalScale({1, 1, 1});
    wall.getComponent<BoxCollider>()->setSize({5, 4, 4});
    hit = physicsOf(rt).raycast({0, 0, 0}, {-1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
}

TEST(PhysicsBodies, ATriggerMovedByCodeOntoABodyAtRestReportsOncePerStay) {
    // Only the trigger moves between frames; the body sleeps on the ground throughout. The trigger
    // is moved directly and, in the second case, through a plain parent object.
    for (const bool throughParent : {false, true}) {
        SCOPED_TRACE(throughParent ? "parent moved" : "trigger moved");
        TestWorld w;
        Runtime& rt = w.rt();
        makeBox(rt, "Ground", {.position = {0, -0.5f, 0}, .size = {40, 1, 40}});
        SceneObject& box = makeBox(rt, "Box", {.position = {5, 1, 5}, .kind = BoxSetup::Dynamic});
        SceneObject& holder = rt.createObject("Holder");
        SceneObject& gate = makeBox(rt, "Gate", {.position = {-10, 1, -10}, .size = {3, 2, 3}, .trigger = true,
                                                 .parent = throughParent ? &holder : nullptr});
        Transform& moved = throughParent ? holder.transform() : gate.transform();
        const glm::vec3 away = moved.position();
        const glm::vec3 onBox = away + glm::vec3(15, 0, 15);
        w.frames(300);  // long enough to fall asleep
        ASSERT_NEAR(box.transform().position().y, 0.5f, 0.05f);
        notices().clear();

        moved.setPosition(onBox);
        w.frames(30);
        EXPECT_EQ(count("Gate.trigger:Box"), 1);
        EXPECT_EQ(count("Box.trigger:Gate"), 1);
        EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);  // a trigger pushes nothing
        moved.setPosition(away);
        w.frames(5);
        moved.setPosition(onBox);
        w.frames(5);
        EXPECT_EQ(count("Gate.trigger:Box"), 2);
        EXPECT_EQ(count("Box.trigger:Gate"), 2);
    }
}

TEST(PhysicsBodies, MovingAStaticColliderThroughItsParentMovesItForRaysAndBodies) {
    TestWorld w;
    Runtime& rt = w.rt();
    SceneObject& stand = rt.createObject("Stand");
    SceneObject& shelf = makeBox(rt, "Shelf", {.position = {0, -0.5f, 0}, .size = {4, 1, 4}, .parent = &stand});
    SceneObject& box = makeBox(rt, "Box", {.position = {0, 1, 0}, .kind = BoxSetup::Dynamic});
    w.frames(300);
    ASSERT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    auto hit = physicsOf(rt).raycast({20, -0.5f, 0}, {-1, 0, 0}, 100);
    ASSERT_TRUE(hit && &hit->object() == &shelf);

    stand.transform().setPosition({0, 0, 30});  // the shelf goes with its parent
    EXPECT_FALSE(physicsOf(rt).raycast({20, -0.5f, 0}, {-1, 0, 0}, 100));
    hit = physicsOf(rt).raycast({20, -0.5f, 30}, {-1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), &shelf);
    EXPECT_NEAR(hit->distance, 18.0f, 1e-3f);
    w.frames(60);
    EXPECT_LT(box.transform().position().y, -3.0f);  // its support went away: it wakes and falls
}

TEST(PhysicsBodies, ChildBodiesRideOnTheirParentAndAMoveByCodeTakesThemAlong) {
    // A load resting on a flatbed that carries it along; the load is a body of its own, a child of
    // the carrier's object, enabled before or after the carrier.
    for (const bool childFirst : {false, true}) {
        SCOPED_TRACE(childFirst ? "child enabled first" : "carrier enabled first");
        TestWorld w;
        Runtime& rt = w.rt();
        makeBox(rt, "Ground", {.position = {0, -0.5f, 0}, .size = {400, 1, 400}});
        SceneObject& carrier = makeBox(rt, "Carrier", {.position = {0, 0.5f, 0}, .size = {4, 1, 6},
                                                         .kind = BoxSetup::Dynamic});
        SceneObject& load = makeBox(rt, "Load", {.position = {0, 1.5f, 0}, .kind = BoxSetup::Dynamic,
                                                 .parent = &carrier});
        if (childFirst) {
            bodyOf(carrier).setEnabled(false);
            w.frames(1);
            bodyOf(carrier).setEnabled(true);
        }
        w.frames(120);
        ASSERT_NEAR(load.transform().position().y, 1.5f, 0.05f);
        bodyOf(carrier).setVelocity({0, 0, 3});
        bodyOf(load).setVelocity({0, 0, 3});
        w.frames(30);
        // Both moved on together; neither was put back by the other's write-back.
        EXPECT_GT(carrier.transform().position().z, 1.0f);
        EXPECT_NEAR(load.transform().position().z, carrier.transform().position().z, 0.1f);
        EXPECT_NEAR(bodyOf(load).velocity().z, bodyOf(carrier).velocity().z, 0.2f);
        EXPECT_GT(bodyOf(load).velocity().z, 1.0f);
        // What the transforms show is where physics has the bodies.
        for (SceneObject* o : {&carrier, &load}) {
            const btVector3 at = bodyOf(*o).bulletBody()->getWorldTransform().getOrigin();
            EXPECT_NEAR(glm::distance(o->transform().position(), glm::vec3(at.x(), at.y(), at.z())), 0.0f, 1e-4f)
                << o->name();
        }

        carrier.transform().setPosition({50, 0.5f, 0});  // placed by code: the load comes along
        w.frames(60);
        EXPECT_NEAR(load.transform().position().x, 50.0f, 0.1f);
        EXPECT_NEAR(load.transform().position().y, 1.5f, 0.05f);
    }
}

TEST(PhysicsBodies, AColliderMovedUnderABodyMovesWithItFromThen) {
    TestWorld w;
    Runtime& rt = w.rt();
    SceneObject& cart = makeBox(rt, "Cart", {.position = {0, 10, 0}, .kind = BoxSetup::Kinematic});
    SceneObject& sign = makeBox(rt, "Sign", {.position = {5, 10, 0}, .size = {1, 1, 1}});
    w.frames(2);
    auto hit = physicsOf(rt).raycast({5, 20, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit && &hit->object() == &sign);
    EXPECT_EQ(hit->rigidBody, nullptr);  // a static collider so far

    sign.setParent(&cart);  // now part of the cart's body
    w.frames(1);
    hit = physicsOf(rt).raycast({5, 20, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit && &hit->object() == &sign);
    EXPECT_EQ(hit->rigidBody, &bodyOf(cart));
    bodyOf(cart).setKinematic(false);  // the cart falls and takes the sign along
    w.frames(30);
    EXPECT_LT(sign.transform().position().y, 9.0f);
    EXPECT_NEAR(sign.transform().position().x - cart.transform().position().x, 5.0f, 1e-3f);
}

TEST(PhysicsSurfaces, FrictionSetsHowFarASlidingBodyGoes) {
    // A crate pushed at 5 m/s along a static ground (friction 0.5): it stops after
    // v² / (2 · friction · 0.5 · g). Set before the first step, or changed on a body at rest.
    struct Case {
        float friction;
        bool changedLater;
        float metres;
    };
    for (Case c : {Case{0.2f, false, 12.74f}, Case{1.0f, false, 2.55f}, Case{0.5f, false, 5.1f},
                   Case{1.0f, true, 2.55f}}) {
        TestWorld w;
        makeBox(w.rt(), "Ground", {.position = {0, -0.5f, 0}, .size = {60, 1, 60}});
        SceneObject& crate = makeBox(w.rt(), "Crate", {.position = {-20, 0.5f, 0}, .kind = BoxSetup::Dynamic});
        RigidBody& rb = bodyOf(crate);
        rb.setMass(40.0f);
        if (!c.changedLater) rb.setFriction(c.friction);
        w.seconds(0.5);
        if (c.changedLater) rb.setFriction(c.friction);
        rb.setVelocity({5, 0, 0});
        w.seconds(8);
        EXPECT_NEAR(crate.transform().position().x + 20, c.metres, c.metres * 0.15f) << c.friction;
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);  // slid, never tipped
    }
}

TEST(PhysicsSurfaces, RestitutionOfBothSidesMakesABounce) {
    // A crate dropped 2 m onto a held platform: the bounce takes the product of both sides.
    struct Case {
        float crate, platform;
        float lowest, highest;  ///< metres the crate's bottom rises again after the first touch
    };
    for (Case c : {Case{0.0f, 1.0f, 0.0f, 0.05f}, Case{0.9f, 0.9f, 0.45f, 1.6f}, Case{1.0f, 0.0f, 0.0f, 0.05f},
                   Case{-3.0f, 7.0f, 0.0f, 0.05f}}) {
        TestWorld w;
        SceneObject& platform = makeBox(w.rt(), "Platform", {.position = {0, -0.5f, 0}, .size = {10, 1, 10},
                                                             .kind = BoxSetup::Kinematic});
        bodyOf(platform).setRestitution(c.platform);
        SceneObject& crate = makeBox(w.rt(), "Crate", {.position = {0, 2.5f, 0}, .kind = BoxSetup::Dynamic});
        bodyOf(crate).setRestitution(c.crate);
        bool touched = false;
        float risen = 0.0f;
        for (int i = 0; i < 120; ++i) {
            w.frames(1);
            const float bottom = crate.transform().position().y - 0.5f;
            if (bottom < 0.05f) touched = true;
            if (touched) risen = std::max(risen, bottom);
        }
        EXPECT_TRUE(touched);
        EXPECT_GE(risen, c.lowest) << c.crate << " on " << c.platform;
        EXPECT_LE(risen, c.highest) << c.crate << " on " << c.platform;
    }
}

TEST(PhysicsRaycast, TriggersAreIgnoredByDefaultAndChildCollidersNameTheirBody) {
    TestWorld w;
    Runtime& rt = w.rt();
    makeBox(rt, "Fog", {.position = {0, 0, 2}, .size = {4, 4, 1}, .trigger = true});
    SceneObject& cart = makeBox(rt, "Cart", {.position = {0, 0, 6}, .kind = BoxSetup::Kinematic, .collider = false});
    makeBox(rt, "Front", {.position = {0, 0, 5}, .parent = &cart});
    makeBox(rt, "Back", {.position = {0, 0, 7}, .parent = &cart});
    auto hit = physicsOf(rt).raycast({0, 0, 0}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "Front");
    EXPECT_EQ(hit->rigidBody, cart.getComponent<RigidBody>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    hit = physicsOf(rt).raycast({0, 0, 10}, {0, 0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "Back");
    hit = physicsOf(rt).raycast({0, 0, 0}, {0, 0, 1}, 10, TriggerQuery::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "Fog");
    EXPECT_FALSE(physicsOf(rt).raycast({0, 0, 0}, {0, 0, 1}, 4.4f));  // out of reach
    EXPECT_FALSE(physicsOf(rt).raycast({0, 0, 0}, {0, 0, 0}, 10));     // no direction
    EXPECT_FALSE(physicsOf(rt).raycast({0, 0, 0}, {0, 0, 1}, -1));
}

TEST(PhysicsScene, FieldsFromASceneFileMakeWorkingBodies) {
    TestWorld w;
    registerPhysicsClasses();
    ClassRegistry::global().add<PhysicsProbe>();
    const auto file = std::filesystem::temp_directory_path() / ("physics_scene_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"objects": [
      {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"class": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
      {"name": "Zone", "transform": {"position": [0, 1, 0]},
       "components": [{"class": "PhysicsProbe"},
                      {"class": "BoxCollider", "fields": {"size": [4, 2, 4], "isTrigger": true}}]},
      {"name": "Crate", "transform": {"position": [0, 6, 0]},
       "components": [{"class": "RigidBody", "fields": {"mass": 20, "isKinematic": false, "friction": 0.8,
                                                        "restitution": 0.25}},
                      {"class": "BoxCollider", "fields": {"size": [1, 2, 1], "center": [0, 1, 0]}}]},
      {"name": "Held", "transform": {"position": [10, 6, 0]},
       "components": [{"class": "RigidBody", "fields": {"isKinematic": true}}, {"class": "BoxCollider"}]}
    ]})";
    ASSERT_TRUE(w.rt().loadSceneFileNow(file)) << ::testing::PrintToString(w.logLines());
    std::filesystem::remove(file);
    w.frames(240);
    SceneObject* crate = w.rt().findActive("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->getComponent<RigidBody>()->mass(), 20.0f);
    EXPECT_FLOAT_EQ(crate->getComponent<RigidBody>()->friction(), 0.8f);
    EXPECT_FLOAT_EQ(crate->getComponent<RigidBody>()->restitution(), 0.25f);
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.05f);  // its box sits above its origin
    EXPECT_EQ(w.rt().findActive("Held")->transform().position(), glm::vec3(10, 6, 0));
    EXPECT_EQ(notices(), (std::vector<std::string>{"Zone.trigger:Crate"}));
}

TEST(PhysicsScene, AHandlerThatDestroysTheOtherSideDropsItsNotice) {
    Yard y;
    y.zone.addComponent<Crusher>();
    SceneObject& box = makeBox(y.w.rt(), "Box", {.position = {0, 3, 0}, .kind = BoxSetup::Dynamic});
    y.w.frames(60);
    // The zone is told first and destroys the box; the box's own notice is dropped.
    EXPECT_EQ(notices(), (std::vector<std::string>{"Zone.trigger:Box"}));
    EXPECT_FALSE(physicsOf(y.w.rt()).raycast({0, 5, 0}, {0, -1, 0}, 4.9f));
    (void)box;
}

TEST(PhysicsMemory, TheLibrarysBlocksAllComeBackWhenAWorldEnds) {
    // Every block the library takes from the recycling heap is given back to it: a block freed
    // through another allocator, or one never freed, would show here.
    std::size_t before = 0;
    {
        Yard yard;
        before = bullet::blocksInUse();  // blocks of worlds made earlier in this process stay
        SceneObject& parent = makeBox(yard.w.rt(), "Crate", {.position = {0, 3, 0}, .kind = BoxSetup::Dynamic});
        makeBox(yard.w.rt(), "Lid", {.position = {0, 3.6f, 0}, .size = {1, 0.2f, 1}, .parent = &parent});
        yard.w.frames(120);  // falls through the zone onto the ground: pairs come and go
        yard.w.rt().destroy(parent);
        yard.w.frames(1);
    }
    EXPECT_LE(bullet::blocksInUse(), before);
}

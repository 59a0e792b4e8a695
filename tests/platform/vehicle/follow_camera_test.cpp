// Follow camera: takes the Player-tagged object, follows it from behind and above with easing,
// lets go of inactive and destroyed targets, stays put while disabled.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/camera.hpp"
#include "platform/vehicle/follow_camera.hpp"
#include "platform/scene/transform.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

struct Rig {
    TestWorld w;
    SceneObject& cameraObject = makeCamera();
    FollowCamera& follow = *cameraObject.getComponent<FollowCamera>();

    SceneObject& makeCamera() {
        SceneObject& o = w.rt().createObject("Main Camera");
        o.addComponent<Camera>();
        o.addComponent<FollowCamera>();
        return o;
    }
    SceneObject& player(const std::string& name, glm::vec3 at, float yawDegrees = 0.0f) {
        SceneObject& o = w.rt().createObject(name);
        o.setTag("Player");
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0, yawDegrees, 0});
        return o;
    }
    glm::vec3 camera() const { return cameraObject.transform().position(); }
};

}  // namespace

TEST(FollowCamera, SitsBehindAndAboveThePlayerLookingAtIt) {
    Rig r;
    r.w.frames(3);  // nothing tagged yet: it waits and looks again each frame
    EXPECT_EQ(r.follow.target(), nullptr);
    EXPECT_EQ(r.camera(), glm::vec3(0.0f));

    SceneObject& truck = r.player("Truck", {10, 0, 20}, 90.0f);  // facing +X
    r.w.frames(1);
    EXPECT_EQ(r.follow.target(), &truck);
    // Taken: the camera jumps into place behind it.
    const glm::vec3 behind = glm::vec3(10, 0, 20) - glm::vec3(1, 0, 0) * r.follow.distance +
                             glm::vec3(0, r.follow.height, 0);
    EXPECT_NEAR(glm::distance(r.camera(), behind), 0.0f, 1e-3f);
    const glm::vec3 toLook = glm::normalize(glm::vec3(10, r.follow.lookHeight, 20) - r.camera());
    EXPECT_NEAR(glm::dot(r.cameraObject.transform().forward(), toLook), 1.0f, 1e-4f);
    EXPECT_GT(r.cameraObject.transform().up().y, 0.9f);
}

TEST(FollowCamera, EasesAfterAMovingTarget) {
    Rig r;
    SceneObject& truck = r.player("Truck", {0, 0, 0});
    r.w.frames(1);
    const glm::vec3 start = r.camera();
    truck.transform().setPosition({0, 0, 10});
    r.w.frames(1);
    const float gap = glm::distance(r.camera(), start + glm::vec3(0, 0, 10));
    EXPECT_GT(r.camera().z, start.z);   // on its way
    EXPECT_GT(gap, 5.0f);               // but not there in one frame
    r.w.seconds(3);
    EXPECT_NEAR(glm::distance(r.camera(), start + glm::vec3(0, 0, 10)), 0.0f, 0.01f);
}

TEST(FollowCamera, DisabledItLeavesTheCameraWhereOtherCodePutsIt) {
    Rig r;
    SceneObject& truck = r.player("Truck", {0, 0, 0});
    r.w.frames(1);
    r.follow.setEnabled(false);
    truck.transform().setPosition({0, 0, 50});
    // The game orbits the camera itself meanwhile.
    r.cameraObject.transform().setPosition({30, 8, 30});
    r.cameraObject.transform().rotateAround({0, 0, 50}, {0, 1, 0}, 45.0f);
    const glm::vec3 orbit = r.camera();
    const glm::quat turn = r.cameraObject.transform().rotation();
    r.w.seconds(2);
    EXPECT_EQ(r.camera(), orbit);
    EXPECT_EQ(r.cameraObject.transform().rotation(), turn);
    // Enabled again: eases back from there rather than jumping.
    r.follow.setEnabled(true);
    r.w.frames(1);
    EXPECT_GT(glm::distance(r.camera(), glm::vec3(0, r.follow.height, 50 - r.follow.distance)), 1.0f);
}

TEST(FollowCamera, LetsGoOfInactiveAndDestroyedTargets) {
    Rig r;
    SceneObject& first = r.player("First", {0, 0, 0});
    r.w.frames(1);
    ASSERT_EQ(r.follow.target(), &first);
    SceneObject& second = r.player("Second", {100, 0, 0});
    first.setActive(false);
    r.w.frames(1);
    EXPECT_EQ(r.follow.target(), &second);
    EXPECT_NEAR(r.camera().x, 100.0f, 1e-3f);  // a new target: jumped there

    r.w.rt().destroy(second);
    r.w.frames(2);
    EXPECT_EQ(r.follow.target(), nullptr);
    const glm::vec3 left = r.camera();
    r.w.frames(2);
    EXPECT_EQ(r.camera(), left);
    first.setActive(true);
    r.w.frames(1);
    EXPECT_EQ(r.follow.target(), &first);
}

// Transforms: world and local pose under a rotated, scaled parent, Euler angles, and turning
// about a world point.

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

constexpr float kTol = 1e-4f;

void expectNear(glm::vec3 got, glm::vec3 want, float tol = kTol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

/// Same rotation: the images of the three axes agree.
void expectSameRotation(glm::quat got, glm::quat want, float tol = kTol) {
    for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) expectNear(got * axis, want * axis, tol);
}

glm::quat aboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat aboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

}  // namespace

TEST(Transform, WorldPoseUnderARotatedScaledParent) {
    TestWorld w;
    SceneObject& p = w.rt().createObject("P");
    SceneObject& c = w.rt().createObject("C", &p);
    p.transform().setLocalPosition({10, 0, 0});
    p.transform().setLocalRotation(aboutY(90));
    p.transform().setLocalScale({2, 2, 2});
    c.transform().setLocalPosition({1, 0, 0});
    c.transform().setLocalRotation(aboutX(90));

    // +X turned 90 degrees about +Y points along -Z; the parent's scale doubles the offset.
    expectNear(c.transform().position(), {10, 0, -2});
    expectSameRotation(c.transform().rotation(), aboutY(90) * aboutX(90));
    expectNear(c.transform().forward(), aboutY(90) * aboutX(90) * glm::vec3(0, 0, 1));

    // Setting the world pose writes the matching local pose.
    c.transform().setPosition({10, 4, 0});
    expectNear(c.transform().localPosition(), {0, 2, 0});
    expectNear(c.transform().position(), {10, 4, 0});
    c.transform().setRotation(aboutY(90));
    expectSameRotation(c.transform().localRotation(), glm::quat(1, 0, 0, 0));
    expectNear(c.transform().eulerAngles(), {0, 90, 0});

    // Moving under another parent keeps the world pose when asked to.
    SceneObject& q = w.rt().createObject("Q");
    q.transform().setLocalPosition({0, 0, 5});
    c.setParent(&q);
    expectNear(c.transform().position(), {10, 4, 0});
    expectSameRotation(c.transform().rotation(), aboutY(90));
    expectNear(c.transform().localPosition(), {10, 4, -5});
    // ... its world scale too: twice the size under P, so twice the size under Q.
    expectNear(c.transform().lossyScale(), {2, 2, 2});
    c.setParent(nullptr, false);
    expectNear(c.transform().position(), {10, 4, -5});
}

TEST(Transform, EulerAnglesRoundTrip) {
    const std::vector<glm::vec3> cases = {
        {0, 0, 0},       {30, 45, 60},     {-30, 200, 10}, {10, -170, -100}, {89.9f, 10, 20},
        {-89.9f, 0, 45}, {89.99f, 30, 40}, {90, 30, 0},    {-90, 0, 45},     {45, 0, 0},
    };
    for (const glm::vec3 deg : cases) {
        SCOPED_TRACE(testing::Message() << deg.x << " " << deg.y << " " << deg.z);
        const glm::quat q = Transform::quatFromEuler(deg);
        const glm::vec3 back = Transform::eulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        expectSameRotation(Transform::quatFromEuler(back), q);
    }
    // Away from the poles the angles themselves come back (in 0..360).
    expectNear(Transform::eulerFromQuat(Transform::quatFromEuler({30, 45, 60})), {30, 45, 60}, 1e-3f);
    expectNear(Transform::eulerFromQuat(Transform::quatFromEuler({-30, 200, 10})), {330, 200, 10}, 1e-3f);
    // Angles apply Z first, then X, then Y, about the parent's axes.
    const glm::quat zxy = Transform::quatFromEuler({90, 90, 90});
    expectSameRotation(zxy, aboutY(90) * aboutX(90) * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));

    TestWorld w;
    SceneObject& o = w.rt().createObject("O");
    o.transform().setLocalEulerAngles({15, 25, 35});
    expectNear(o.transform().localEulerAngles(), {15, 25, 35}, 1e-3f);
    o.transform().rotateLocal({0, 10, 0});
    expectSameRotation(o.transform().localRotation(), Transform::quatFromEuler({15, 25, 35}) * aboutY(10));
}

TEST(Transform, RotateAroundAWorldPoint) {
    TestWorld w;
    SceneObject& o = w.rt().createObject("O");
    o.transform().setPosition({5, 1, 0});
    o.transform().rotateAround({1, 0, 0}, {0, 2, 0}, 90);  // the axis need not be of unit length
    expectNear(o.transform().position(), {1, 1, -4});
    expectSameRotation(o.transform().rotation(), aboutY(90));

    // Under a moved, rotated parent the world point and axis stay in world terms.
    SceneObject& p = w.rt().createObject("P");
    p.transform().setLocalPosition({0, 10, 0});
    p.transform().setLocalRotation(aboutX(90));
    SceneObject& c = w.rt().createObject("C", &p);
    c.transform().setPosition({3, 10, 0});
    c.transform().rotateAround({0, 10, 0}, {0, 1, 0}, 180);
    expectNear(c.transform().position(), {-3, 10, 0});
    expectSameRotation(c.transform().rotation(), aboutY(180) * aboutX(90));
    const std::uint32_t v = c.transform().version();
    c.transform().rotateAround({0, 0, 0}, {0, 1, 0}, 0);
    EXPECT_NE(c.transform().version(), v);  // physics notices every write
}

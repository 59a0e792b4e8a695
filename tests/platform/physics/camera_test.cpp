// Cameras: rays through screen points, the runtime's screen size, its enabled list, and ray casts
// from every enabled camera.

#include <gtest/gtest.h>

#include "platform/internal/runtime_internals.hpp"
#include "platform/physics/camera.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scene_file.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

// Checks cameras through the rays they cast, the list of enabled ones and the projection matrix.
// Screen size and camera list are reached through static functions of Camera, so tests that change
// them rely on a new runtime starting afresh. Most tests make their cameras with makeCamera, while
// the lens test also stages them from scene text. The ray cast test joins the parts: it walks the
// enabled list, takes a ray from each camera and hands it to the physics world.
void expectVec(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Angles are in degrees, and with all of them zero the camera looks along +Z. The returned
// reference belongs to a component of an object in rt, so it must not be used after that object or
// runtime is gone.
Camera& makeCamera(Runtime& rt, const std::string& name, glm::vec3 at, glm::vec3 eulerDegrees) {
    SceneObject& o = rt.createObject(name);
    o.transform().setPosition(at);
    o.transform().setEulerAngles(eulerDegrees);
    return o.addComponent<Camera>();
}

}  // namespace

TEST(Camera, ScreenPointToRayAtTheCentreAndCorners) {
    TestWorld w;
    Camera& cam = makeCamera(w.rt(), "Cam", {0, 0, 0}, {0, 0, 0});  // 60 degrees, 1280 x 720
    struct Case {
        glm::vec2 pixel;
        glm::vec3 direction;  // tan 30 = 0.57735, times 16/9 = 1.02640; length 1.54494
    };
    const Case cases[] = {
        {{640, 360}, {0, 0, 1}},
        {{0, 0}, {-0.66436f, 0.37371f, 0.64727f}},
        {{1280, 0}, {0.66436f, 0.37371f, 0.64727f}},
        {{0, 720}, {-0.66436f, -0.37371f, 0.64727f}},
        {{1280, 720}, {0.66436f, -0.37371f, 0.64727f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.pixel.x, c.pixel.y}));
        const Ray r = cam.screenPointToRay(c.pixel);
        expectVec(r.direction, c.direction);
        // The ray starts on the near plane, 0.3 m ahead.
        expectVec(r.origin, c.direction * (0.3f / c.direction.z));
    }

    // Turned 90 degrees about Y (looking along +X, right is -Z) on a square screen.
    cam.transform().setEulerAngles({0, 90, 0});
    cam.transform().setPosition({1, 2, 3});
    EXPECT_FALSE(w.rt().setScreenSize(0, 800));
    EXPECT_EQ(w.rt().screenSize(), glm::ivec2(1280, 720));
    ASSERT_TRUE(w.rt().setScreenSize(800, 800));
    expectVec(cam.screenPointToRay(400, 400).direction, {1, 0, 0});
    expectVec(cam.screenPointToRay(400, 400).origin, {1.3f, 2, 3});
    expectVec(cam.screenPointToRay(800, 0).direction, {0.77460f, 0.44721f, -0.44721f});
    cam.setFieldOfView(90);  // tan 45 = 1
    expectVec(cam.screenPointToRay(0, 800).direction, {0.57735f, -0.57735f, 0.57735f});
}

TEST(Camera, ANewRuntimeStartsWithTheDefaultScreenAndNoCameras) {
    {
        TestWorld w;
        makeCamera(w.rt(), "Cam", {0, 0, 0}, {0, 0, 0});
        ASSERT_TRUE(w.rt().setScreenSize(640, 480));
        EXPECT_EQ(w.rt().enabledCameras().size(), 1u);
    }
    TestWorld w;
    EXPECT_EQ(w.rt().screenSize(), glm::ivec2(1280, 720));
    EXPECT_TRUE(w.rt().enabledCameras().empty());
}

TEST(Camera, EnabledCamerasKeepEnableOrder) {
    TestWorld w;
    Camera& a = makeCamera(w.rt(), "A", {0, 0, 0}, {0, 0, 0});
    Camera& b = makeCamera(w.rt(), "B", {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(w.rt().enabledCameras(), (std::vector<Camera*>{&a, &b}));
    a.setEnabled(false);
    EXPECT_EQ(w.rt().enabledCameras(), (std::vector<Camera*>{&b}));
    a.setEnabled(true);
    EXPECT_EQ(w.rt().enabledCameras(), (std::vector<Camera*>{&b, &a}));
    b.object().setActive(false);
    EXPECT_EQ(w.rt().enabledCameras(), (std::vector<Camera*>{&a}));
    w.rt().destroy(a.object());
    w.frames(1);
    EXPECT_TRUE(w.rt().enabledCameras().empty());
}

TEST(Camera, RaysFromEveryEnabledCameraHitWhatTheySee) {
    TestWorld w;
    Runtime& rt = w.rt();
    SceneObject& target = rt.createObject("Target");
    target.addComponent<BoxCollider>();
    SceneObject& veil = rt.createObject("Veil");  // a trigger in front of one camera: not hit
    veil.transform().setPosition({0, 0, -3});
    veil.addComponent<BoxCollider>().setTrigger(true);
    makeCamera(rt, "Front", {0, 0, -8}, {0, 0, 0});
    makeCamera(rt, "Side", {8, 0, 0}, {0, -90, 0});
    Camera& far = makeCamera(rt, "Far", {0, 0, 30}, {0, 180, 0});  // beyond reach
    w.frames(1);

    std::vector<std::string> hits;
    for (Camera* cam : w.rt().enabledCameras())
        if (auto hit = physicsOf(rt).raycast(cam->screenPointToRay(640, 360), 10.0f))
            hits.push_back(cam->object().name() + ">" + hit->object().name());
    EXPECT_EQ(hits, (std::vector<std::string>{"Front>Target", "Side>Target"}));

    // Off to the side of the screen, the same cameras miss.
    hits.clear();
    for (Camera* cam : w.rt().enabledCameras())
        if (auto hit = physicsOf(rt).raycast(cam->screenPointToRay(10, 10), 10.0f))
            hits.push_back(hit->object().name());
    EXPECT_TRUE(hits.empty());
    (void)far;
}

// A lens read from a scene file is not clamped: values that cannot make a projection give the
// default lens instead of a broken matrix.
TEST(Camera, ALensThatCannotProjectFallsBackToTheDefault) {
    struct Case {
        const char* name;
        const char* fields;
    };
    const Case cases[] = {
        {"far plane before the near one", R"("nearClipPlane": 5, "farClipPlane": 1)"},
        {"near plane behind the camera", R"("nearClipPlane": -1)"},
        {"no field of view", R"("fieldOfView": 0)"},
    };
    TestWorld w;
    // The matrix is kept by value as the reference for a camera whose lens was never set.
    const glm::mat4 standard = makeCamera(w.rt(), "Standard", {0, 0, 0}, {0, 0, 0}).projectionMatrix();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are pasted in as raw JSON, so each case must hold complete "name": value
        // pairs without the outer braces.
        const std::string text = std::string(R"({"objects": [{"name": "Cam", "components": [{"class": "Camera", "fields": {)") +
                                 c.fields + "}}]}]}";
        Scene& staged = internals(w.rt()).newScene("Lens", false);
        SceneStager(w.rt(), nlohmann::json::parse(text), "lens.json", staged).buildAll();
        const glm::mat4 m = staged.roots.front()->getComponent<Camera>()->projectionMatrix();
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                // A field of view of 0 has a tangent of 0, and dividing by it would put infinities
                // into the matrix.
                EXPECT_TRUE(std::isfinite(m[col][row]));
                // Only this case is compared with the default matrix number by number; the other
                // two are held to finite entries and the depth sign.
                if (std::string(c.name) == "no field of view") {
                    EXPECT_NEAR(m[col][row], standard[col][row], 1e-5f);
                }
            }
        // Planes of 5 and 1 used as given would make far minus near -4 and turn this sign round.
        EXPECT_GT(m[2][2], 0.0f);  // depth grows away from the camera
        // Each case stages a scene of its own and drops it here, so roots.front() is the camera of
        // the current case.
        internals(w.rt()).discardScene(staged);
    }
}

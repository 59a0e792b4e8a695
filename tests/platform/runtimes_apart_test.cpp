// Two runtimes alive at once keep apart what belongs to each: its screen (its cameras project and
// its interface layers scale by it), its enabled cameras, and the change counters its physics
// world reads.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/camera.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

/// One runtime's scene: a camera at the origin looking along +Z (60 degrees), a layer that scales
/// with the screen from 1280 x 720 as its height decides, and a box collider that physics follows
/// (its transform is watched once a frame has run), with an empty object beside it.
struct Side {
    TestWorld w;
    Camera* camera = nullptr;
    InterfaceLayer* layer = nullptr;
    BoxCollider* box = nullptr;
    SceneObject* spare = nullptr;

    void build() {
        Runtime& rt = w.rt();
        camera = &rt.createObject("Camera").addComponent<Camera>();
        SceneObject& canvas = rt.createObject("Canvas");
        canvas.addComponent<RectLayout>();
        layer = &canvas.addComponent<InterfaceLayer>();
        layer->setScaleMode(LayerScaleMode::ScaleWithScreenSize);
        EXPECT_TRUE(layer->setReferenceResolution({1280, 720}));
        layer->setMatchWidthOrHeight(1.0f);
        box = &rt.createObject("Box").addComponent<BoxCollider>();
        spare = &rt.createObject("Spare");
        w.frames(1);
    }
};

/// What one runtime's physics and drawing read of it.
struct Snapshot {
    std::vector<Camera*> cameras;
    std::uint64_t hierarchy = 0;
    std::uint64_t watched = 0;
    std::uint64_t settings = 0;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Runtime& rt) {
    return {rt.enabledCameras(), rt.hierarchyChanges(), rt.watchedTransformChanges(),
            rt.colliderSettingsChanges()};
}

}  // namespace

TEST(RuntimesApart, EachSizesAndProjectsByItsOwnScreen) {
    struct Case {
        glm::ivec2 screen;
        bool sizedBeforeItsScene;  ///< given its screen before its objects exist, or after
        float layerScale;          ///< screen height over 720
    };
    const Case cases[] = {
        {{800, 800}, true, 800.0f / 720.0f},
        {{1920, 1080}, false, 1.5f},
    };
    // Both alive at once, the second built after the first was sized.
    std::array<Side, 2> sides;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        Runtime& rt = sides[i].w.rt();
        EXPECT_EQ(rt.screenSize(), glm::ivec2(1280, 720));
        const glm::ivec2 screen = cases[i].screen;
        if (cases[i].sizedBeforeItsScene) {
            ASSERT_TRUE(rt.setScreenSize(screen.x, screen.y));
        }
        sides[i].build();
        if (!cases[i].sizedBeforeItsScene) {
            ASSERT_TRUE(rt.setScreenSize(screen.x, screen.y));
        }
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.screen.x, c.screen.y}));
        Side& s = sides[i];
        Runtime& rt = s.w.rt();
        // A size with a side not positive is refused and the old one kept.
        EXPECT_FALSE(rt.setScreenSize(0, 600));
        EXPECT_FALSE(rt.setScreenSize(600, -1));
        EXPECT_EQ(rt.screenSize(), c.screen);

        const float aspect = static_cast<float>(c.screen.x) / static_cast<float>(c.screen.y);
        EXPECT_FLOAT_EQ(s.camera->aspect(), aspect);
        const glm::mat4 p = s.camera->projectionMatrix();
        EXPECT_FLOAT_EQ(p[1][1] / p[0][0], aspect);
        // The screen's centre looks straight ahead; its top-right corner is as far right of
        // the axis as it is above it times the aspect.
        const glm::vec3 centre = s.camera->screenPointToRay(glm::vec2(c.screen) * 0.5f).direction;
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        const glm::vec3 corner = s.camera->screenPointToRay(static_cast<float>(c.screen.x), 0.0f).direction;
        EXPECT_NEAR(corner.y / corner.z, std::tan(glm::radians(30.0f)), 1e-5f);
        EXPECT_NEAR(corner.x / corner.y, aspect, 1e-4f);

        EXPECT_EQ(s.layer->screenSize(), glm::vec2(c.screen));
        EXPECT_FLOAT_EQ(s.layer->scaleFactor(), c.layerScale);
        const auto canvas = screenRectOf(s.layer->object());
        ASSERT_TRUE(canvas);
        EXPECT_NEAR(canvas->size.x, static_cast<float>(c.screen.x), 1e-3f);
        EXPECT_NEAR(canvas->size.y, static_cast<float>(c.screen.y), 1e-3f);
    }
}

TEST(RuntimesApart, CamerasAndChangeCountersStayWithTheirRuntime) {
    enum class Reads { Cameras, Hierarchy, Watched, Settings };
    struct Case {
        const char* edit;
        std::function<void(Side&)> apply;
        Reads changes;  ///< what the edited runtime shows changed
    };
    const Case cases[] = {
        {"camera disabled", [](Side& s) { s.camera->setEnabled(false); }, Reads::Cameras},
        {"camera added",
         [](Side& s) { s.spare->addComponent<Camera>(); },
         Reads::Cameras},
        {"camera's object deactivated", [](Side& s) { s.camera->object().setActive(false); },
         Reads::Cameras},
        {"watched transform moved",
         [](Side& s) { s.box->transform().setPosition({0, 2, 0}); },
         Reads::Watched},
        {"collider resized", [](Side& s) { s.box->setSize({2, 1, 1}); }, Reads::Settings},
        {"collider made a trigger", [](Side& s) { s.box->setTrigger(true); }, Reads::Settings},
        {"object moved under another", [](Side& s) { s.box->object().setParent(s.spare); },
         Reads::Hierarchy},
    };
    for (const Case& c : cases) {
        for (const std::size_t edited : {0u, 1u}) {
            SCOPED_TRACE(std::string(c.edit) + " in runtime " + std::to_string(edited));
            std::array<Side, 2> sides;
            for (Side& s : sides) s.build();
            Side& mine = sides[edited];
            Side& other = sides[1 - edited];
            ASSERT_EQ(mine.w.rt().enabledCameras(), std::vector<Camera*>{mine.camera});
            ASSERT_EQ(other.w.rt().enabledCameras(), std::vector<Camera*>{other.camera});
            const Snapshot mineBefore = snapshot(mine.w.rt());
            const Snapshot otherBefore = snapshot(other.w.rt());

            c.apply(mine);

            const Snapshot mineAfter = snapshot(mine.w.rt());
            switch (c.changes) {
                case Reads::Cameras:
                    EXPECT_NE(mineAfter.cameras, mineBefore.cameras);
                    break;
                case Reads::Hierarchy:
                    EXPECT_GT(mineAfter.hierarchy, mineBefore.hierarchy);
                    break;
                case Reads::Watched:
                    EXPECT_GT(mineAfter.watched, mineBefore.watched);
                    break;
                case Reads::Settings:
                    EXPECT_GT(mineAfter.settings, mineBefore.settings);
                    break;
            }
            EXPECT_TRUE(snapshot(other.w.rt()) == otherBefore);
        }
    }
}

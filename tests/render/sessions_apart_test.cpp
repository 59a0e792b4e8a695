// Two game sessions alive at once, side by side: each has its own screen size and its own enabled
// camera, and each draws its own scene. Drawn in turn, frame after frame, each picture is the one
// that session draws when it is alone in the process. The pictures are left in render_output/.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "render/image_compare_support.hpp"
#include "render/offscreen_drawer.hpp"
#include "render/render_world_support.hpp"
#include "session/session.hpp"
#include "platform/physics/camera.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/scene_object.hpp"

namespace cargo_test {
namespace {

const std::filesystem::path kOutput = std::filesystem::current_path() / "render_output";
constexpr int kFrames = 3;

/// One side: its screen and where its camera stands (the same scene file for both).
struct Side {
    const char* name;
    glm::ivec2 screen;
    glm::vec3 cameraAt;
    glm::vec3 cameraAngles;  ///< Euler angles in degrees
};
constexpr std::array<Side, 2> kSides = {{
    {"landscape", {320, 180}, {0, 3, -7}, {18, 0, 0}},
    {"portrait", {180, 320}, {5, 2.5f, -4}, {15, -45, 0}},
}};

/// Keeps the last picture it drew of its session.
class PictureDrawer final : public session::FrameDrawer {
public:
    void drawFrame(platform::Runtime& runtime, glm::ivec2 screen) override {
        std::string error;
        render::OffscreenDrawer* drawer = render::OffscreenDrawer::shared(error);
        if (!drawer) {
            ADD_FAILURE() << "no GL context: " << error;
            return;
        }
        picture = drawer->draw(runtime, screen);
    }
    render::RgbaImage picture;
};

/// A session of the side's screen on the side-by-side fixture, its camera where the side says,
/// drawing through its own drawer.
struct Running {
    explicit Running(const Side& side) {
        session::SessionSetup setup;
        setup.services = platform::headlessServices();
        setup.services.resources = std::make_shared<platform::ResourceStore>(
            kRenderFixtures / "resources", setup.services.log);
        setup.buildList = platform::BuildList({kRenderFixtures / "side_by_side.json"});
        setup.screen = side.screen;
        game = std::make_unique<session::Session>(std::move(setup));
        std::string error;
        EXPECT_TRUE(game->loadFirstScene(0, error)) << error;
        platform::SceneObject* camera = game->runtime().findPath("Main Camera");
        EXPECT_NE(camera, nullptr);
        if (camera) {
            camera->transform().setPosition(side.cameraAt);
            camera->transform().setEulerAngles(side.cameraAngles);
        }
        game->attachDrawer(&drawer);
    }
    std::unique_ptr<session::Session> game;
    PictureDrawer drawer;
};

void keep(const render::RgbaImage& picture, const std::string& name) {
    std::filesystem::create_directories(kOutput);
    EXPECT_TRUE(render::writePng(kOutput / (name + ".png"), picture)) << name;
}

TEST(SessionsApart, EachDrawsItsOwnSceneAtItsOwnSizeAsWhenAlone) {
    // Each side alone in the process: its pictures, frame by frame.
    std::array<std::vector<render::RgbaImage>, 2> alone;
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        Running side(kSides[i]);
        for (int frame = 0; frame < kFrames; ++frame) {
            side.game->step();
            alone[i].push_back(side.drawer.picture);
        }
        keep(alone[i].back(), std::string("sessions_apart_alone_") + kSides[i].name);
    }

    // Both alive at once, the second made after the first has its screen and its scene, and
    // drawn in turn.
    std::array<std::unique_ptr<Running>, 2> both;
    for (std::size_t i = 0; i < kSides.size(); ++i) both[i] = std::make_unique<Running>(kSides[i]);
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        const platform::Runtime& rt = both[i]->game->runtime();
        EXPECT_EQ(rt.screenSize(), kSides[i].screen);
        ASSERT_EQ(rt.enabledCameras().size(), 1u) << kSides[i].name;
        EXPECT_EQ(&rt.enabledCameras()[0]->object(), rt.findPath("Main Camera"));
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        for (std::size_t i = 0; i < kSides.size(); ++i) {
            SCOPED_TRACE(std::string(kSides[i].name) + ", frame " + std::to_string(frame));
            both[i]->game->step();
            const render::RgbaImage& picture = both[i]->drawer.picture;
            ASSERT_EQ(picture.width, kSides[i].screen.x);
            ASSERT_EQ(picture.height, kSides[i].screen.y);
            render::RgbaImage diff;
            const long differing = differingPixels(picture, alone[i][frame], &diff);
            EXPECT_EQ(differing, 0);
            if (differing != 0 || frame + 1 == kFrames) {
                const std::string name = std::string("sessions_apart_together_") + kSides[i].name;
                keep(picture, name);
                if (differing != 0) keep(diff, name + "_diff");
            }
        }
    }
    // Each still has its own screen and camera after the other drew.
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        EXPECT_EQ(both[i]->game->screenSize(), kSides[i].screen);
        EXPECT_EQ(both[i]->game->runtime().enabledCameras().size(), 1u);
    }
    // The two sides show different views: a mix-up of cameras could not pass unseen.
    EXPECT_NE(alone[0].back().pixels, alone[1].back().pixels);
}

}  // namespace
}  // namespace cargo_test

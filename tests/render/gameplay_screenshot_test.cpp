// The shipped gameplay scene as a player sees it, compared with reference pictures within the
// screenshot tolerance (image_compare_support.hpp): each level's camera intro at its river
// crossing, and a moment of driving on the autopilot with the cargo on board. A scenario plays
// each level from the menu and takes the pictures offscreen, as `screenshot` lines do.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "session/all_classes.hpp"
#include "tools/scenario_runner.hpp"
#include "tools/temporary_folder.hpp"
#include "render/image_compare_support.hpp"

namespace cargo_test {
namespace {

namespace fs = std::filesystem;

struct Level {
    int number;
    double drivingSeconds;  ///< on the autopilot, after the intro, before the driving picture
};

class GameplayScreenshot : public ::testing::TestWithParam<Level> {};

TEST_P(GameplayScreenshot, IntroAndDrivingMatchTheirReferences) {
    const Level level = GetParam();
    session::registerAllClassesOnce();
    tools::TemporaryFolder folder("gameplay-screenshot");
    const std::string n = std::to_string(level.number);
    const fs::path intro = folder.path() / "intro.png", driving = folder.path() / "driving.png";
    const fs::path scenario = folder.path() / "level.scn";
    {
        std::ofstream s(scenario);
        s << "screen 640 360\npref-set UnLockedLevels 3\nstart\n"
          << "click MenuCanvas/MainMenuPanel/SelectCarButton\nframe\n"
          << "click MenuCanvas/LevelsPanel/Level" << n << "\nframe\nwait 3.1\n"
          << "wait 3\nscreenshot " << intro.string() << "\nwait 3.6\n"
          << "autopilot Vehicles/Truck0 Levels/Level" << n << "/Waypoints 10 2\n"
          // The checkpoint sparkles are left out of the driving picture: each spark's place
          // follows the frame the checkpoint was passed in, which builds of other compilers
          // reach a frame apart.
          << "wait " << level.drivingSeconds << "\ndeactivate Effects/Particles\nframe\n"
          << "screenshot " << driving.string() << "\n"
          << "expect-active GameCanvas/FailPanel false\n";
    }
    tools::ScenarioSettings settings;
    settings.buildList =
        fs::path(CARGO_TEST_FIXTURES) / ".." / ".." / "assets" / "scenes" / "build.json";
    settings.prefsFile = folder.path() / "preferences.db";
    std::ostringstream out, err;
    ASSERT_EQ(tools::runScenarioFile(scenario, settings, out, err), tools::ScenarioExit::Passed)
        << err.str();
    for (const auto& [file, name] : {std::pair{intro, "gameplay_level" + n + "_intro"},
                                     std::pair{driving, "gameplay_level" + n + "_driving"}}) {
        std::string error;
        const std::optional<render::RgbaImage> picture = render::readPng(file, error);
        ASSERT_TRUE(picture) << error;
        const Comparison result = compareWithReference(*picture, name);
        EXPECT_TRUE(result.matches) << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, GameplayScreenshot,
                         ::testing::Values(Level{1, 14}, Level{2, 25}, Level{3, 20}),
                         [](const auto& info) { return "level" + std::to_string(info.param.number); });

}  // namespace
}  // namespace cargo_test

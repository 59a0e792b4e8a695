// Autoplay in-process on the shipped game: a locked vehicle is unlocked through the host's answer
// to the reward video before it is chosen, each level is reached through the grid, driven to its
// end with the cargo on board and left through Next, and the store shows the progress.

#include <gtest/gtest.h>

#include <sstream>

#include "session/all_classes.hpp"
#include "session/session.hpp"
#include "tools/autoplay.hpp"
#include "tools/scenario_world.hpp"
#include "tools/temporary_folder.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"

namespace {

namespace fs = std::filesystem;

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() : folder_("autoplay-test") {
        session::registerAllClassesOnce();
        tools::ScenarioSettings s;
        s.buildList =
            fs::path(CARGO_TEST_FIXTURES) / ".." / ".." / "assets" / "scenes" / "build.json";
        s.prefsFile = folder_.path() / "preferences.db";
        world_ = std::make_unique<tools::ScenarioWorld>(s);
    }

    tools::AutoplayReport play(std::vector<int> levels, int vehicle,
                               const tools::FrameRunner& runFrame = [](session::Session& game) {
                                   game.step();
                               }) {
        tools::AutoplaySettings settings;
        settings.levels = std::move(levels);
        settings.vehicle = vehicle;
        return tools::autoplay(*world_, settings, runFrame, progress_);
    }

    tools::TemporaryFolder folder_;
    std::unique_ptr<tools::ScenarioWorld> world_;
    std::ostringstream progress_;
};

TEST_F(AutoplayTest, UnlocksTheVehicleByTheRewardVideoAndCompletesEachLevelInTurn) {
    const tools::AutoplayReport report = play({1, 2}, 2);
    ASSERT_EQ(report.error, "");
    ASSERT_EQ(report.levels.size(), 2u);
    for (const tools::LevelResult& r : report.levels) {
        SCOPED_TRACE(tools::describe(r));
        EXPECT_TRUE(r.completed);
        EXPECT_TRUE(r.cargoKept);
        EXPECT_EQ(r.vehicle, 2);
        EXPECT_GT(r.seconds, 5.0);
        // "ShowStart", "ShowADOnFinish", "ShowNext", then the menu's service entries registering
        // again ("SetEmail", "SetMoreGame", "SetPolicy").
        EXPECT_EQ(r.hostCalls, 6u);
    }
    EXPECT_TRUE(report.allCompleted());
    platform::PreferenceStore& prefs = world_->runtime().preferences();
    EXPECT_EQ(prefs.getInt("car2", 0), 1);
    EXPECT_FALSE(prefs.hasKey("car1"));  // passed over in the carousel, never unlocked
    EXPECT_EQ(prefs.getInt("UnLockedLevels", 0), 3);
    EXPECT_EQ(world_->host().countOf("ShowVideo"), 1u);
    EXPECT_EQ(world_->host().countOf("ShowADOnSelectCar"), 2u);
    EXPECT_EQ(world_->runtime().activeScene().buildIndex, 0);
    EXPECT_EQ(progress_.str(),
              tools::describe(report.levels[0]) + "\n" + tools::describe(report.levels[1]) + "\n");
}

TEST_F(AutoplayTest, CargoTheGameCountsLostIsReportedLost) {
    // Once the cargo is loaded, one of its pieces is put into the gameplay manager's failure
    // zone, as if it had fallen off the road.
    bool dropped = false;
    const tools::AutoplayReport report = play({1}, 0, [&](session::Session& game) {
        game.step();
        platform::Runtime& rt = game.runtime();
        if (dropped || rt.activeScene().buildIndex != 1) return;
        platform::SceneObject* piece = rt.findActiveWithTag("luggage");
        platform::SceneObject* zone = rt.findPath("GamePlayManager");
        if (!piece || !zone) return;
        piece->transform().setPosition(zone->transform().position());
        dropped = true;
    });
    ASSERT_TRUE(dropped);
    ASSERT_EQ(report.error, "");
    ASSERT_EQ(report.levels.size(), 1u);
    const tools::LevelResult& r = report.levels[0];
    SCOPED_TRACE(tools::describe(r));
    EXPECT_TRUE(r.played);
    EXPECT_FALSE(r.cargoKept);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.reason, "the level failed");
}

TEST_F(AutoplayTest, WhatCannotBePlayedIsReportedWithoutAPlay) {
    struct Case {
        const char* label;
        std::vector<int> levels;
        int vehicle;
        std::string error;
        std::string firstReason;
    };
    const Case cases[] = {
        {"a vehicle the carousel lacks",
         {1},
         7,
         "the menu's carousel holds 3 vehicles; there is no vehicle 7",
         ""},
        {"a level not yet unlocked", {3}, 0, "", "level 3 is locked"},
        {"a level the grid lacks", {4}, 0, "", "the level grid has 3 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world_->restart();
        const tools::AutoplayReport report = play(c.levels, c.vehicle);
        EXPECT_EQ(report.error, c.error);
        EXPECT_FALSE(report.allCompleted());
        if (c.firstReason.empty()) continue;
        ASSERT_EQ(report.levels.size(), 1u);
        EXPECT_FALSE(report.levels[0].played);
        EXPECT_EQ(report.levels[0].reason, c.firstReason);
    }
}

}  // namespace

// The vehicle trigger handler: pickup and the cargo table, completion with its order and the
// unlock rule, water, resume points and Resume(), all through physics entering the triggers.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "game_world.hpp"
#include "platform/vehicle/follow_camera.hpp"

using namespace platform;
using cargo_test::GameWorld;
using game::MenuManager;

namespace {

constexpr double kIntro = 6.5;

/// Plays level `level` past its intro and drives Car0 into the pickup from 6 m before it.
void driveIntoPickup(GameWorld& w, int level) {
    w.play(1);
    MenuManager::levelNumber = level;  // the pickup reads the level number when loading ends
    w.seconds(kIntro + 0.1);
    w.launch("Car0", {0, 0.61, 3}, 10.0f);
}

}  // namespace

TEST(Pickup, HoldsTheVehicleThreeSecondsThenHidesTheGoodsAndShowsTheLevelsCargo) {
    GameWorld w;
    driveIntoPickup(w, 1);
    ASSERT_TRUE(w.runUntil([&] { return w.body("Car0").isKinematic(); }));
    EXPECT_FALSE(w.active("Level1/Pickup"));
    EXPECT_TRUE(w.active("LoadPanel"));
    const glm::vec3 held = w.at("Car0").transform().position();
    w.seconds(2.9);
    EXPECT_TRUE(w.body("Car0").isKinematic());
    EXPECT_TRUE(w.active("Level1/Goods"));
    EXPECT_FALSE(w.active("Car0/Box"));
    EXPECT_NEAR(glm::distance(w.at("Car0").transform().position(), held), 0.0f, 1e-3f);
    w.seconds(0.2);
    EXPECT_FALSE(w.body("Car0").isKinematic());
    EXPECT_FALSE(w.active("LoadPanel"));
    EXPECT_FALSE(w.active("Level1/Goods"));
    EXPECT_TRUE(w.active("Car0/Box"));
    // The pickup trigger is gone: driving through its place again loads nothing more.
    w.launch("Car0", {0, 0.61, 3}, 10.0f);
    w.seconds(1);
    EXPECT_FALSE(w.body("Car0").isKinematic());
}

TEST(Pickup, StandsStillWhilePaused) {
    GameWorld w;
    driveIntoPickup(w, 1);
    ASSERT_TRUE(w.runUntil([&] { return w.body("Car0").isKinematic(); }));
    w.rt().setTimeScale(0.0f);
    w.seconds(5);
    EXPECT_TRUE(w.active("LoadPanel"));
    EXPECT_TRUE(w.body("Car0").isKinematic());
    w.rt().setTimeScale(1.0f);
    w.seconds(3.1);
    EXPECT_FALSE(w.active("LoadPanel"));
}

struct CargoCase {
    int level;
    const char* load;  ///< nullptr: no cargo
};

class CargoTable : public ::testing::TestWithParam<CargoCase> {};

TEST_P(CargoTable, TheLevelNumberPicksTheLoad) {
    const CargoCase& c = GetParam();
    GameWorld w;
    driveIntoPickup(w, c.level);
    ASSERT_TRUE(w.runUntil([&] { return w.body("Car0").isKinematic(); }));
    w.seconds(3.1);
    EXPECT_FALSE(w.active("LoadPanel"));
    for (const char* load : {"Box", "Wood", "Cement", "Cylinder", "Blocks"})
        EXPECT_EQ(w.active(std::string("Car0/") + load), c.load && std::string(c.load) == load)
            << load;
}

INSTANTIATE_TEST_SUITE_P(Levels, CargoTable,
                         ::testing::Values(CargoCase{1, "Box"}, CargoCase{2, "Wood"},
                                           CargoCase{3, "Cement"}, CargoCase{4, "Cylinder"},
                                           CargoCase{5, "Blocks"}, CargoCase{6, "Box"},
                                           CargoCase{12, "Wood"}, CargoCase{15, "Blocks"},
                                           CargoCase{16, nullptr}, CargoCase{0, nullptr}));

TEST(Pickup, NoGoodsInTheSceneStillLoadsTheCargo) {
    GameWorld w;
    driveIntoPickup(w, 1);
    w.at("Level1/Goods").setActive(false);
    ASSERT_TRUE(w.runUntil([&] { return w.body("Car0").isKinematic(); }));
    w.seconds(3.1);
    EXPECT_TRUE(w.active("Car0/Box"));
    EXPECT_TRUE(
        w.logged("CarCollision on \"Car0\": no active object tagged \"Goods\" at the pickup point; "
                 "the cargo is loaded all the same"));
}

/// Drives Car0 into the ending point (at the level root, z = 30) from just before it.
void driveToTheEnd(GameWorld& w) {
    w.seconds(kIntro + 0.1);
    w.launch("Car0", {0, 0.61, 26.5}, 8.0f);
    ASSERT_TRUE(w.runUntil([&] { return w.hostCount("ShowADOnFinish") == 1; }));
}

TEST(LevelComplete, AdAtArrivalPanelThreeSecondsLaterSilenceHalfASecondAfter) {
    GameWorld w;
    w.play(1);
    driveToTheEnd(w);
    EXPECT_TRUE(w.handler("Car0").rotateCamera);
    EXPECT_FALSE(w.active("EndPoint"));
    EXPECT_TRUE(w.active("Party"));
    EXPECT_TRUE(w.body("Car0").isKinematic());
    EXPECT_EQ(w.rt().preferences().getInt("UnLockedLevels"), 1);
    w.seconds(2.9);
    EXPECT_FALSE(w.active("CompletePanel"));
    EXPECT_TRUE(w.active("GameplayPanel"));
    w.seconds(0.2);
    EXPECT_TRUE(w.active("CompletePanel"));
    EXPECT_FALSE(w.active("GameplayPanel"));
    EXPECT_EQ(w.rt().masterVolume(), 1.0f);
    w.seconds(0.5);
    EXPECT_EQ(w.rt().masterVolume(), 0.0f);
    EXPECT_EQ(w.host->methods(), std::vector<std::string>{"ShowADOnFinish"});
}

/// A host that reports each call to `seen` while it happens, so a test can look at the game's
/// state at that moment.
class ObservingHost final : public NativeHost {
public:
    std::function<void(std::string_view)> seen;
    void call(std::string_view method, std::span<const std::string_view>) override { seen(method); }
};

TEST(LevelComplete, TheAdIsAskedForBeforeAnythingElseHappens) {
    GameWorld w;
    w.play(1);
    struct State {
        bool rotate, endPoint, party, kinematic, stored;
        bool operator==(const State&) const = default;
    };
    auto state = [&] {
        return State{w.handler("Car0").rotateCamera, w.active("EndPoint"), w.active("Party"),
                     w.body("Car0").isKinematic(), w.rt().preferences().hasKey("UnLockedLevels")};
    };
    std::optional<State> atCall;
    auto host = std::make_shared<ObservingHost>();
    host->seen = [&](std::string_view method) {
        if (method == "ShowADOnFinish") atCall = state();
    };
    w.rt().setHost(host);
    w.seconds(kIntro + 0.1);
    w.launch("Car0", {0, 0.61, 26.5}, 8.0f);
    ASSERT_TRUE(w.runUntil([&] { return atCall.has_value(); }));
    EXPECT_EQ(*atCall, (State{false, true, false, false, false}));
    EXPECT_EQ(state(), (State{true, false, true, true, true}));
}

TEST(LevelComplete, TheCameraOrbitsTheVehicleAtThirtyDegreesPerSecond) {
    GameWorld w;
    w.play(1);
    SceneObject& camera = w.at("MainCam");
    auto& follow = camera.addComponent<FollowCamera>();
    driveToTheEnd(w);
    EXPECT_FALSE(follow.enabled());
    // Switched on again, the follow camera is switched off before it can pull the camera back.
    follow.setEnabled(true);
    const glm::vec3 centre = w.at("Car0").transform().position();
    const glm::vec3 before = camera.transform().position() - centre;
    w.seconds(1.0);
    EXPECT_FALSE(follow.enabled());
    const glm::vec3 after = camera.transform().position() - centre;
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec2(after.x, after.z)),
                glm::length(glm::vec2(before.x, before.z)), 1e-2f);
    const float turned =
        glm::degrees(std::acos(glm::dot(glm::normalize(glm::vec2(before.x, before.z)),
                                        glm::normalize(glm::vec2(after.x, after.z)))));
    EXPECT_NEAR(turned, 30.0f, 1.0f);
    w.rt().setTimeScale(0.0f);
    w.seconds(1.0);
    EXPECT_NEAR(glm::distance(camera.transform().position() - centre, after), 0.0f, 1e-4f);
}

struct UnlockCase {
    std::optional<int> stored;  ///< "UnLockedLevels" before completion; nullopt: absent
    int level;
    int expected;
};

class UnlockRule : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockRule, OnlyTheHighestUnlockedLevelOpensOneMore) {
    const UnlockCase& c = GetParam();
    GameWorld w;
    if (c.stored) w.rt().preferences().setInt("UnLockedLevels", *c.stored);
    w.play(1);
    MenuManager::levelNumber = c.level;
    driveToTheEnd(w);
    EXPECT_EQ(w.rt().preferences().getInt("UnLockedLevels", -1), c.expected);
    w.seconds(3.1);
    EXPECT_TRUE(w.active("CompletePanel"));  // celebration and panels happen all the same
}

INSTANTIATE_TEST_SUITE_P(Stored, UnlockRule,
                         ::testing::Values(UnlockCase{0, 1, 1}, UnlockCase{std::nullopt, 1, 1},
                                           UnlockCase{std::nullopt, 3, 1}, UnlockCase{1, 1, 2},
                                           UnlockCase{2, 2, 3}, UnlockCase{2, 1, 2},
                                           UnlockCase{5, 2, 5}, UnlockCase{3, 7, 4}));

struct TagCase {
    const char* tag;
    bool held;      ///< the pickup: the vehicle is held under the loading notice
    bool finished;  ///< the ending point: rotateCamera set, the ad asked for
    bool rain;
    bool recorded;  ///< a resume point: recorded, particles shown
};

class TriggerTags : public ::testing::TestWithParam<TagCase> {};

// A trigger laid over the standing vehicle: only the four tags, exactly as written, do anything.
TEST_P(TriggerTags, OnlyExactTagsReact) {
    const TagCase& c = GetParam();
    GameWorld w;
    w.play(1);
    w.seconds(kIntro + 0.1);
    SceneObject& trigger = w.rt().createObject("Trigger");
    trigger.setTag(c.tag);
    trigger.transform().setPosition(w.at("Car0").transform().position());
    trigger.addComponent<BoxCollider>().setTrigger(true);
    w.frames(3);
    EXPECT_EQ(w.body("Car0").isKinematic(), c.held || c.finished);
    EXPECT_EQ(w.active("LoadPanel"), c.held);
    EXPECT_EQ(trigger.activeSelf(), !c.held);  // only the pickup switches itself off
    EXPECT_EQ(w.handler("Car0").rotateCamera, c.finished);
    EXPECT_EQ(w.hostCount("ShowADOnFinish"), c.finished ? 1u : 0u);
    EXPECT_EQ(w.active("Rain"), c.rain);
    EXPECT_EQ(w.active("Drops"), c.rain);
    EXPECT_EQ(w.handler("Car0").resumObject.get(), c.recorded ? &trigger : nullptr);
    EXPECT_EQ(w.active("Particles"), c.recorded);
}

INSTANTIATE_TEST_SUITE_P(Tags, TriggerTags,
                         ::testing::Values(TagCase{"Pickup", true, false, false, false},
                                           TagCase{"EndingPoint", false, true, false, false},
                                           TagCase{"Water", false, false, true, false},
                                           TagCase{"Resume", false, false, false, true},
                                           TagCase{"pickup", false, false, false, false},
                                           TagCase{"Endingpoint", false, false, false, false},
                                           TagCase{"WATER", false, false, false, false},
                                           TagCase{"Resume ", false, false, false, false},
                                           TagCase{"Goods", false, false, false, false},
                                           TagCase{"Player", false, false, false, false}));

TEST(Triggers, WaterShowsRainForTwoSecondsResumePointsAreRecorded) {
    GameWorld w;
    w.play(1);
    w.seconds(kIntro + 0.1);
    w.launch("Car0", {0, 0.61, 13.5f}, 12.0f);  // past the pickup: resume A, water, resume B
    ASSERT_TRUE(w.runUntil([&] { return w.active("Rain"); }, 2.0));
    EXPECT_TRUE(w.active("Drops"));
    EXPECT_TRUE(w.active("Particles"));
    EXPECT_EQ(w.handler("Car0").resumObject.get(), &w.at("Level1/ResumeA"));
    ASSERT_TRUE(w.runUntil(
        [&] { return w.handler("Car0").resumObject.get() == &w.at("Level1/ResumeB"); }, 2.0));
    ASSERT_TRUE(w.runUntil([&] { return !w.active("Rain"); }, 2.5));
    EXPECT_FALSE(w.active("Drops"));
    // Resume points stay: the particles stop 3 s after the last one.
    EXPECT_TRUE(w.active("Level1/ResumeA"));
    ASSERT_TRUE(w.runUntil([&] { return !w.active("Particles"); }, 3.5));
}

TEST(Resume, PutsTheVehicleOnTheLastResumePointAndReleasesItHalfASecondLater) {
    GameWorld w;
    w.play(1);
    // The vehicle's body collider on a child, as the shipped vehicles carry it beside the root's
    // box.
    SceneObject& hull = w.rt().createObject("Hull", &w.at("Car0"));
    hull.setTag("Player");
    hull.addComponent<BoxCollider>().setSize({2.0f, 0.8f, 4.0f});
    w.seconds(kIntro + 0.1);
    w.launch("Car0", {0, 0.61, 13.5f}, 12.0f);
    ASSERT_TRUE(w.runUntil(
        [&] { return w.handler("Car0").resumObject.get() == &w.at("Level1/ResumeB"); }, 3.0));
    w.at("Car0").transform().setPosition({60, 0.61, 0});  // off the edge: the failure zone
    ASSERT_TRUE(w.runUntil([&] { return w.active("FailPanel"); }));
    w.rt().setTimeScale(0.0f);
    w.manager().Continue();
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.rt().masterVolume(), 0.0f);
    SceneObject& point = w.at("Level1/ResumeB");
    EXPECT_NEAR(glm::distance(w.at("Car0").transform().position(), point.transform().position()),
                0.0f, 1e-3f);
    EXPECT_NEAR(
        std::abs(glm::dot(w.at("Car0").transform().rotation(), point.transform().rotation())), 1.0f,
        1e-4f);
    EXPECT_TRUE(w.body("Car0").isKinematic());
    w.seconds(0.6);
    EXPECT_FALSE(w.body("Car0").isKinematic());
    // Neither the collider the fail sequence disabled nor any panel comes back; the child's
    // collider still meets triggers for the vehicle, so driven on from the resume point it
    // completes the level.
    EXPECT_FALSE(w.at("Car0").getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(w.active("FailPanel"));
    ASSERT_EQ(w.hostCount("ShowADOnFinish"), 1u);  // the failure's, once for root box and child
    w.body("Car0").setVelocity({0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(w.runUntil([&] { return w.hostCount("ShowADOnFinish") == 2; }));
    EXPECT_FALSE(w.active("EndPoint"));
    EXPECT_TRUE(w.active("Party"));
}

TEST(Resume, BeforeAnyResumePointReturnsToTheLevelsStart) {
    GameWorld w;
    w.play(1);
    w.seconds(kIntro + 0.1);
    w.at("Car0").transform().setPosition({5, 0.61, 20});
    w.frames(1);
    w.manager().Continue();
    EXPECT_NEAR(glm::distance(w.at("Car0").transform().position(),
                              w.at("Level1/Start").transform().position()),
                0.0f, 1e-3f);
    EXPECT_TRUE(
        w.logged("CarCollision on \"Car0\": no resume point passed yet; continuing from the "
                 "level's start point"));
}

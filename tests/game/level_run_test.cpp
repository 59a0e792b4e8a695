// The level run manager: set-up from the selection, the camera intro, the failure zone and the
// operations the gameplay buttons call, with their host calls and failing-host behaviour.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game_world.hpp"
#include "platform/services/address_opener.hpp"

using namespace platform;
using cargo_test::GameWorld;
using game::MenuManager;

namespace {

// Plays the level-run fixture scene and checks the manager's behaviour at chosen moments: set-up,
// camera intro, failure and the button operations. Most tests start a level, wait out the intro
// when it would interfere, trigger one event, then look just before and just after the moment a
// delayed effect is due. The selection lives in static fields that outlast a scene, so a reload
// plays the same level again, while time scale and volume belong to the runtime and are restored
// by the level's set-up.
void expectPose(SceneObject& o, const SceneObject& marker) {
    EXPECT_NEAR(glm::distance(o.transform().position(), marker.transform().position()), 0.0f, 1e-3f)
        << o.name();
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 1e-4 allows about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), marker.transform().rotation())), 1.0f,
                1e-4f)
        << o.name();
}

/// An untagged or tagged loose box dropped off the ground's edge, into the failure zone below.
SceneObject& dropBox(GameWorld& w, const std::string& tag) {
    SceneObject& o = w.rt().createObject("Loose");
    o.setTag(tag);
    // Callers that want another place move the returned box before the next frame, so it falls
    // from there instead.
    o.transform().setPosition({60, 0, 0});
    o.addComponent<RigidBody>();
    o.addComponent<BoxCollider>();
    return o;
}

// Tests that need the intro over wait 0.1 s longer, 6.6 s in total, so that frame rounding cannot
// leave them just short of its end.
constexpr double kIntro = 6.5;

}  // namespace

// Level and vehicle fall back separately: selection {0, 1} plays Level1 but keeps Car1, while {1,
// 2} keeps Level1 and takes Car0.
struct SelectionCase {
    int level, car;
    const char* activeLevel;
    const char* inactiveLevel;
    const char* vehicle;
    bool fallback;  ///< the selection is not in this scene: level 1 with vehicle 0, one log line
};

class LevelSetUp : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(LevelSetUp, ShowsTheLevelActivatesTheVehicleAndPlacesBoth) {
    const SelectionCase& c = GetParam();
    GameWorld w;
    // Both start away from 1, so the checks after play() prove that the set-up itself restores
    // them.
    w.rt().setTimeScale(0.25f);
    w.rt().setMasterVolume(0.5f);
    w.play(c.level, c.car);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.rt().masterVolume(), 1.0f);
    EXPECT_TRUE(w.active(c.activeLevel));
    EXPECT_FALSE(w.active(c.inactiveLevel));
    SceneObject& car = w.at(c.vehicle);
    EXPECT_TRUE(car.activeSelf());
    EXPECT_EQ(w.manager().player.get(), &car);
    EXPECT_EQ(w.manager().carCollision.get(), car.getComponent<game::CarCollision>());
    expectPose(car, w.at(std::string(c.activeLevel) + "/Start"));
    // The one ending point is shared by the levels and moved to the root of the level being
    // played.
    expectPose(w.at("EndPoint"), w.at(c.activeLevel));
    EXPECT_FALSE(w.active("MainCam"));
    // Either message counts as the fallback; the first names levels from 1, the second vehicles
    // from 0.
    const bool logged = w.logged("GamePlayManager: level " + std::to_string(c.level) +
                                 " is not one of the 2 levels of this scene; playing level 1") ||
                        w.logged("GamePlayManager: vehicle " + std::to_string(c.car) +
                                 " is not one of the 2 vehicles of this scene; driving vehicle 0");
    EXPECT_EQ(logged, c.fallback);
    // The selection now names what is played, so cargo and unlocking follow the real run.
    EXPECT_EQ(MenuManager::levelNumber, std::string(c.activeLevel) == "Level1" ? 1 : 2);
    // The static itself is corrected, not just the choice made from it: a requested vehicle 2 or
    // -1 reads 0 afterwards.
    EXPECT_EQ(MenuManager::carSelected, std::string(c.vehicle) == "Car0" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Selections, LevelSetUp,
                         ::testing::Values(SelectionCase{1, 0, "Level1", "Level2", "Car0", false},
                                           SelectionCase{2, 1, "Level2", "Level1", "Car1", false},
                                           SelectionCase{2, 0, "Level2", "Level1", "Car0", false},
                                           // No level chosen yet in this process.
                                           SelectionCase{0, 1, "Level1", "Level2", "Car1", true},
                                           SelectionCase{3, 0, "Level1", "Level2", "Car0", true},
                                           SelectionCase{1, 2, "Level1", "Level2", "Car0", true},
                                           SelectionCase{1, -1, "Level1", "Level2", "Car0", true}));

TEST(CameraIntro, VisitsTheThreePointsAndHidesTheGameplayPanelForSixAndAHalfSeconds) {
    GameWorld w;
    w.play(1);
    SceneObject& intro = w.at("IntroCam");
    EXPECT_TRUE(intro.activeSelf());
    EXPECT_FALSE(w.active("GameplayPanel"));
    expectPose(intro, w.at("Level1/Point1"));
    // The first move comes after 2 s and the second after 4 s; the extra 0.05 s puts each look
    // just past the move.
    w.seconds(2.05);
    expectPose(intro, w.at("Level1/Point2"));
    w.seconds(2.0);
    expectPose(intro, w.at("Level1/Point3"));
    // The vehicle is free to move during the intro; only the panel is hidden.
    EXPECT_FALSE(w.body("Car0").isKinematic());
    // 6.5 - 4.05 - 0.1 leaves 2.35 s, which brings the intro to 6.4 s; the 0.2 s further down
    // carries it to 6.6 s, past the end.
    w.seconds(kIntro - 4.05 - 0.1);
    EXPECT_FALSE(w.active("GameplayPanel"));
    EXPECT_FALSE(w.active("MainCam"));
    w.seconds(0.2);
    EXPECT_TRUE(w.active("GameplayPanel"));
    EXPECT_TRUE(w.active("MainCam"));
    EXPECT_FALSE(intro.activeSelf());
}

TEST(CameraIntro, AMissingPointLeavesTheCameraWhereItIsAndKeepsTheLength) {
    GameWorld w;
    w.play(2);  // level 2 has no CamPos_2
    SceneObject& intro = w.at("IntroCam");
    w.seconds(2.05);
    // The second move finds no marker, so the camera still has the first point's pose.
    expectPose(intro, w.at("Level2/Point1"));
    EXPECT_TRUE(
        w.logged("GamePlayManager: no active object tagged \"CamPos_2\" for the camera intro; "
                 "the intro camera stays where it is"));
    w.seconds(kIntro - 2.05 - 0.1);
    EXPECT_FALSE(w.active("GameplayPanel"));
    w.seconds(0.2);
    EXPECT_TRUE(w.active("GameplayPanel"));
}

TEST(CameraIntro, StandsStillAtTimeScaleZero) {
    GameWorld w;
    w.play(1);
    w.rt().setTimeScale(0.0f);
    // Longer than the whole intro, so a wait that ignored the time scale would have ended by now.
    w.seconds(10);
    EXPECT_FALSE(w.active("GameplayPanel"));
    w.rt().setTimeScale(1.0f);
    // The full length is waited again, because none of it passed while time stood still.
    w.seconds(kIntro + 0.1);
    EXPECT_TRUE(w.active("GameplayPanel"));
}

TEST(FailureZone, TheVehicleFallingInFailsTheLevelAndDisablesItsCollider) {
    GameWorld w;
    w.play(1);
    w.seconds(kIntro + 0.1);
    w.at("Car0").transform().setPosition({60, 0.61, 0});  // off the ground's edge
    // The ad is asked for as the vehicle enters the zone; the panel and the silence follow about
    // 1.5 s later, between the looks at 1.4 s and 1.6 s.
    ASSERT_TRUE(w.runUntil([&] { return w.hostCount("ShowADOnFinish") == 1; }));
    EXPECT_FALSE(w.active("FailPanel"));
    w.seconds(1.4);
    EXPECT_FALSE(w.active("FailPanel"));
    EXPECT_EQ(w.rt().masterVolume(), 1.0f);
    w.seconds(0.2);
    EXPECT_TRUE(w.active("FailPanel"));
    EXPECT_FALSE(w.active("GameplayPanel"));
    EXPECT_EQ(w.rt().masterVolume(), 0.0f);
    EXPECT_TRUE(w.body("Car0").isKinematic());
    // This sets the failure zone apart from the cargo loss detector, which leaves the vehicle's
    // collider on.
    EXPECT_FALSE(w.at("Car0").getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_FALSE(w.manager().cargoLost());  // the vehicle, not its cargo
}

TEST(FailureZone, CargoFailsTheLevelOtherObjectsDoNot) {
    GameWorld w;
    w.play(1);
    w.seconds(kIntro + 0.1);
    // Tags are compared exactly: a wrong case is another tag.
    float z = 0.0f;
    // z grows before each use, giving 5, 10, 15 and 20, so the boxes fall side by side and not
    // onto one another.
    for (const char* tag : {"Untagged", "player", "Luggage", "Goods"})
        dropBox(w, tag).transform().setPosition({60, 0, z += 5.0f});
    w.seconds(3);
    EXPECT_EQ(w.hostCount("ShowADOnFinish"), 0u);
    EXPECT_FALSE(w.active("FailPanel"));
    EXPECT_FALSE(w.manager().cargoLost());
    // The same drop with the exact tag, which shows that the tag and not the place kept the others
    // from failing the level.
    dropBox(w, "luggage");
    ASSERT_TRUE(w.runUntil([&] { return w.hostCount("ShowADOnFinish") == 1; }));
    EXPECT_TRUE(w.manager().cargoLost());  // as it enters, before the fail panel
    w.seconds(1.6);
    EXPECT_TRUE(w.active("FailPanel"));
    EXPECT_TRUE(w.body("Car0").isKinematic());
}

TEST(FailureZone, VehicleThenCargoRunTwoSequencesAndEndAsAfterOne) {
    GameWorld w;
    w.play(1);
    w.seconds(kIntro + 0.1);
    w.host->setImplemented("ShowADOnFinish",
                           false);  // silent: nothing logged, the sequence goes on
    w.at("Car0").transform().setPosition({60, 0.61, 0});
    // Ten metres from the vehicle, so the two fall without touching and enter the zone separately.
    dropBox(w, "luggage").transform().setPosition({70, 0, 0});
    // Calls are counted even when the host does not implement them, so 2 means that both entries
    // started a sequence.
    ASSERT_TRUE(w.runUntil([&] { return w.hostCount("ShowADOnFinish") == 2; }));
    w.seconds(2.5);
    EXPECT_TRUE(w.active("FailPanel"));
    EXPECT_FALSE(w.active("GameplayPanel"));
    EXPECT_EQ(w.errorLines(), 0);
    EXPECT_FALSE(w.logged("接口：ShowADOnFinish()没有实现"));
}

TEST(FailureZone, AFailureDuringTheIntroStillEndsWithTheIntroShowingTheGameplayPanel) {
    GameWorld w;
    w.play(1);
    w.at("Car0").transform().setPosition({60, 0.61, 0});
    // runUntil gives up after 5 s, so the failure panel is seen while the 6.5 s intro is still
    // running.
    ASSERT_TRUE(w.runUntil([&] { return w.active("FailPanel"); }));
    EXPECT_FALSE(w.active("GameplayPanel"));
    // A full intro length from here is certain to pass its end, whose last step shows the panel
    // without regard to the failure.
    w.seconds(kIntro);
    EXPECT_TRUE(w.active("GameplayPanel"));
    EXPECT_TRUE(w.active("FailPanel"));
}

TEST(GameplayOperations, PauseWaitsHalfASecondThenStopsTimeAndSoundAndAsksForTheAd) {
    GameWorld w;
    w.play(1);
    w.manager().Pause();
    // The looks at 0.4 s and 0.6 s enclose the half-second delay.
    w.seconds(0.4);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.hostCount("ShowPause"), 0u);
    w.seconds(0.2);
    EXPECT_EQ(w.rt().timeScale(), 0.0f);
    EXPECT_EQ(w.rt().masterVolume(), 0.0f);
    EXPECT_TRUE(w.logged("点击暂停按钮这里弹出"));
    EXPECT_EQ(w.host->methods(), std::vector<std::string>{"ShowPause"});
    // Resume acts within the call: both values are back with no frame run in between.
    w.manager().Resume();
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.rt().masterVolume(), 1.0f);
}

TEST(GameplayOperations, ResumeWithinTheDelayIsOverruled) {
    GameWorld w;
    w.play(1);
    w.manager().Pause();
    w.seconds(0.2);
    // Resume does not cancel the pending pause. Called at 0.2 s, it leaves the delay running, and
    // the pause arrives at 0.5 s.
    w.manager().Resume();
    w.seconds(1);
    EXPECT_EQ(w.rt().timeScale(), 0.0f);
    EXPECT_EQ(w.rt().masterVolume(), 0.0f);
    EXPECT_EQ(w.hostCount("ShowPause"), 1u);
}

TEST(GameplayOperations, TwoPausesPauseTwiceTheSecondOnceTimeRunsAgain) {
    GameWorld w;
    w.play(1);
    w.manager().Pause();
    w.seconds(0.1);
    w.manager().Pause();
    w.seconds(1);
    // The second delayed call counts scaled time, which the first one stopped.
    EXPECT_EQ(w.hostCount("ShowPause"), 1u);
    w.manager().Resume();
    // The second pause was due at 0.6 s, but the clock stopped at 0.5 s with 0.1 s still to go;
    // 0.2 s of running time is enough to bring it.
    w.seconds(0.2);
    EXPECT_EQ(w.rt().timeScale(), 0.0f);
    EXPECT_EQ(w.hostCount("ShowPause"), 2u);
}

TEST(GameplayOperations, NextAndHomeSetTheFlagRunTimeAgainAndLoadTheMenuThreeSecondsLater) {
    for (const bool next : {true, false}) {
        SCOPED_TRACE(next ? "Next" : "Home");
        GameWorld w;
        w.play(1);
        // Starts as the opposite value, so the check below proves that the operation wrote the
        // flag.
        MenuManager::next = !next;
        w.manager().PauseAds();  // paused: time scale 0, volume 0
        // Drops the ShowPause that PauseAds just made; otherwise it would stand in the list beside
        // the operation's own call.
        w.host->clearCalls();
        if (next)
            w.manager().Next();
        else
            w.manager().Home();
        EXPECT_EQ(MenuManager::next, next);
        EXPECT_EQ(w.rt().timeScale(), 1.0f);
        // Time runs again but the sound stays off for the wait before the menu.
        EXPECT_EQ(w.rt().masterVolume(), 0.0f);
        EXPECT_TRUE(w.logged(next ? "点击下一关弹出广告" : "点击暂停的菜单后这里弹出"));
        EXPECT_EQ(w.host->methods(), std::vector<std::string>{next ? "ShowNext" : "ShowPause"});
        w.seconds(2.9);
        EXPECT_EQ(w.rt().activeScene().buildIndex, 1);
        w.seconds(0.2);
        EXPECT_EQ(w.rt().activeScene().buildIndex, 0);
        EXPECT_NE(w.rt().findActive("MenuStub"), nullptr);
    }
}

TEST(GameplayOperations, RestartReloadsAtOnceAndTheNewSetUpRestoresTimeAndSound) {
    GameWorld w;
    w.play(2, 1);
    w.manager().PauseAds();
    // Kept as an address to compare with; the reload destroys the object, so it must not be read
    // through afterwards.
    SceneObject* before = &w.at("Manager");
    w.manager().Restart();
    EXPECT_TRUE(w.logged("点击暂停的重来按钮这里弹出"));
    // One call comes from PauseAds above and one from Restart.
    EXPECT_EQ(w.host->methods(), (std::vector<std::string>{"ShowPause", "ShowPause"}));
    // One frame replaces the scene at its end, the next starts the new components, which restore
    // time and sound.
    w.frames(2);
    EXPECT_NE(w.rt().findPath("Manager"), before);
    EXPECT_EQ(w.rt().timeScale(), 1.0f);
    EXPECT_EQ(w.rt().masterVolume(), 1.0f);
    EXPECT_TRUE(w.active("Level2"));
    EXPECT_TRUE(w.active("Car1"));
}

TEST(GameplayOperations, OpenURLHandsTheAddressToTheOpener) {
    GameWorld w;
    w.play(1);
    w.manager().OpenURL("https://example.com/privacy");
    w.manager().OpenURL("--no-sandbox");
    // The reference cast throws if the world has some other opener, which fails the test at this
    // point.
    auto& opener = dynamic_cast<RecordingAddressOpener&>(w.rt().opener());
    // The second string is an option and not a web address; it never reaches the opener.
    EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_EQ(w.host->calls().size(), 0u);
}

// The operation is called by name through the engine; hostMethod is the call it is expected to
// attempt, and logLine the line it logs even though that call fails.
struct FailingHostCase {
    const char* operation;
    const char* hostMethod;
    const char* logLine;
};

class FailingHost : public ::testing::TestWithParam<FailingHostCase> {};

// The four direct calls propagate: the engine logs one error line for the operation, whose own
// effects are already done.
TEST_P(FailingHost, TheErrorLeavesTheOperationAfterItsEffects) {
    const FailingHostCase& c = GetParam();
    GameWorld w;
    w.play(1);
    w.host->setAllImplemented(false);
    // The status says that the method was found and run; the host's failure shows as a logged
    // error instead.
    ASSERT_EQ(w.rt().callMethod(w.manager(), c.operation), CallStatus::Done);
    const std::string op = c.operation;
    // Pause itself only starts the delay, so its error appears after 0.5 s, when the host is
    // called.
    if (op == "Pause") w.seconds(0.6);  // the delayed PauseAds meets the failing host
    EXPECT_EQ(w.errorLines(), 1) << ::testing::PrintToString(w.logLines());
    EXPECT_EQ(w.hostCount(c.hostMethod), 1u);
    EXPECT_TRUE(w.logged(c.logLine));
    if (op == "Pause" || op == "PauseAds") {
        EXPECT_EQ(w.rt().timeScale(), 0.0f);
        EXPECT_EQ(w.rt().masterVolume(), 0.0f);
    } else if (op == "Restart") {
        // Taken after Restart has returned: the old scene stays until the end of the next frame,
        // so this is still the old manager.
        SceneObject* before = &w.at("Manager");
        w.frames(1);
        EXPECT_NE(w.rt().findPath("Manager"), before);
    } else {
        EXPECT_EQ(MenuManager::next, op == "Next");
        // The load three seconds later was arranged before the host failed, so the menu still
        // comes.
        w.seconds(3.1);
        EXPECT_EQ(w.rt().activeScene().buildIndex, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FailingHost,
    ::testing::Values(FailingHostCase{"Pause", "ShowPause", "点击暂停按钮这里弹出"},
                      FailingHostCase{"PauseAds", "ShowPause", "点击暂停按钮这里弹出"},
                      FailingHostCase{"Restart", "ShowPause", "点击暂停的重来按钮这里弹出"},
                      FailingHostCase{"Next", "ShowNext", "点击下一关弹出广告"},
                      FailingHostCase{"Home", "ShowPause", "点击暂停的菜单后这里弹出"}));

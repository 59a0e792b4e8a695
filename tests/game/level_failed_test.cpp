// The cargo loss detector on the fixture's Floor: cargo landing on it fails the level without a
// host call and without touching the vehicle's collider, and the game counts the cargo lost;
// anything else is ignored.

#include <gtest/gtest.h>

#include "game/level_failed.hpp"
#include "game_world.hpp"

using namespace platform;
using cargo_test::GameWorld;

namespace {

/// A loose box dropped onto the Floor, which carries the detector.
SceneObject& dropOnFloor(GameWorld& w, const std::string& tag) {
    SceneObject& o = w.rt().createObject("Piece");
    o.setTag(tag);
    o.transform().setPosition({-40, 2, 0});
    o.addComponent<RigidBody>();
    o.addComponent<BoxCollider>();
    return o;
}

}  // namespace

TEST(CargoLoss, CargoOnTheFloorFailsTheLevelQuietlyAndKeepsTheCollider) {
    GameWorld w;
    w.play(1);
    w.seconds(6.6);
    EXPECT_EQ(w.at("Floor").getComponent<game::LevelFailed>()->player.get(), &w.at("Car0"));
    dropOnFloor(w, "Player");
    dropOnFloor(w, "Untagged").transform().setPosition({-42, 2, 2});
    dropOnFloor(w, "Luggage").transform().setPosition({-42, 2, -2});  // tags match exactly
    w.seconds(3);
    EXPECT_FALSE(w.active("FailPanel"));
    EXPECT_FALSE(w.manager().cargoLost());
    dropOnFloor(w, "luggage").transform().setPosition({-38, 2, -2});
    w.seconds(0.9);  // lands after about 0.5 s; the panel follows 1.5 s later
    EXPECT_FALSE(w.active("FailPanel"));
    // The game counts the cargo lost from the touch on, the detector and the level's manager.
    EXPECT_TRUE(w.at("Floor").getComponent<game::LevelFailed>()->cargoLost());
    EXPECT_TRUE(w.manager().cargoLost());
    w.seconds(1.5);
    EXPECT_TRUE(w.active("FailPanel"));
    EXPECT_FALSE(w.active("GameplayPanel"));
    EXPECT_EQ(w.rt().masterVolume(), 0.0f);
    EXPECT_TRUE(w.body("Car0").isKinematic());
    EXPECT_TRUE(w.at("Car0").getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(w.host->calls().empty());
}

TEST(CargoLoss, AfterCompletionTheFailPanelShowsBesideTheCompletePanel) {
    GameWorld w;
    w.play(1);
    w.seconds(6.6);
    w.at("CompletePanel").setActive(true);
    dropOnFloor(w, "luggage");
    w.seconds(2.5);
    EXPECT_TRUE(w.active("FailPanel"));
    EXPECT_TRUE(w.active("CompletePanel"));
}

TEST(CargoLoss, ADetectorThatStartedWithoutAVehicleFindsOneWhenCargoFalls) {
    GameWorld w;
    SceneObject& panel = w.rt().createObject("Panel");
    SceneObject& floor = w.rt().createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({10, 1, 10});
    auto& detector = floor.addComponent<game::LevelFailed>();
    detector.failPanel = ObjectRef(panel);
    panel.setActive(false);
    w.frames(1);
    EXPECT_TRUE(
        w.logged("LevelFailed on \"Floor\": no active object tagged \"Player\" yet; "
                 "a cargo loss will look for the vehicle again"));
    SceneObject& piece = w.rt().createObject("Piece");
    piece.setTag("luggage");
    piece.transform().setPosition({0, 2, 0});
    piece.addComponent<RigidBody>();
    piece.addComponent<BoxCollider>();
    w.seconds(2.5);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(w.logged("LevelFailed on \"Floor\": no vehicle tagged \"Player\" to freeze"));
}

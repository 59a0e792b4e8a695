#pragma once
// A test world playing the level-run fixture scene (tests/fixtures/game/level_run.json): a
// scripted host, the game's classes registered, and helpers that move vehicles by physics.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/ads_classes.hpp"
#include "game/car_collision.hpp"
#include "game/game_classes.hpp"
#include "game/game_play_manager.hpp"
#include "game/menu_manager.hpp"
#include "platform/services/native_host.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/platform_classes.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/scene/scene.hpp"
#include "test_world.hpp"

namespace cargo_test {

inline std::filesystem::path gameFixture(const std::string& name) {
    return std::filesystem::path(CARGO_TEST_FIXTURES) / "game" / name;
}

class GameWorld : public TestWorld {
public:
    GameWorld() : host(std::make_shared<platform::ScriptedNativeHost>()) {
        platform::registerPlatformClasses();
        ads::registerAdsClasses();
        game::registerGameClasses();
        rt().setHost(host);
    }

    /// Loads build index 1 of the fixture build list (the level-run fixture) with this selection
    /// and runs the frame in which it starts.
    void play(int level, int car = 0, const std::string& buildList = "build.json") {
        game::MenuManager::levelNumber = level;
        game::MenuManager::carSelected = car;
        rt().setBuildList(platform::BuildList::fromFile(gameFixture(buildList)));
        rt().loadScene(1);
        frames(1);  // the scene replaces the empty one at the end of this frame
        ASSERT_EQ(rt().activeScene().buildIndex, 1) << ::testing::PrintToString(logLines());
        frames(1);  // its components start
    }

    /// The object at `path`, active or not; fails the test when it is missing.
    platform::SceneObject& at(const std::string& path) {
        platform::SceneObject* o = rt().findPath(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    bool active(const std::string& path) { return at(path).activeSelf(); }
    game::GamePlayManager& manager() { return *at("Manager").getComponent<game::GamePlayManager>(); }
    platform::RigidBody& body(const std::string& path) { return *at(path).getComponent<platform::RigidBody>(); }
    game::CarCollision& handler(const std::string& path) { return *at(path).getComponent<game::CarCollision>(); }

    /// Puts the vehicle on the ground at `position`, lets it settle a frame, then sends it along
    /// +Z at `speed` m/s so that physics carries it into whatever lies ahead.
    void launch(const std::string& path, glm::vec3 position, float speed) {
        at(path).transform().setPosition(position);
        at(path).transform().setRotation(glm::quat(1, 0, 0, 0));
        frames(1);
        body(path).setVelocity({0.0f, 0.0f, speed});
    }
    /// Runs frames until `done` holds or `limitSeconds` pass; returns whether it held.
    template <class F>
    bool runUntil(F done, double limitSeconds = 5.0) {
        for (int i = 0; i < static_cast<int>(limitSeconds * 60); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    std::size_t hostCount(const std::string& method) const { return host->countOf(method); }
    int errorLines() const {
        int n = 0;
        for (const auto& l : log->lines()) n += l.level == platform::LogLevel::Error;
        return n;
    }

    std::shared_ptr<platform::ScriptedNativeHost> host;
};

}  // namespace cargo_test

/*
 * Hands each of the game's component classes to the one global class registry. Nothing here
 * discovers classes by itself, so a new component class needs its own add call as well as its
 * include.
 */
#include "game/game_classes.hpp"

#include "game/active_switch.hpp"
#include "game/car_collision.hpp"
#include "game/enable.hpp"
#include "game/game_play_manager.hpp"
#include "game/level_failed.hpp"
#include "game/loading_image_contraller.hpp"
#include "game/menu_manager.hpp"
#include "game/rotate.hpp"
#include "platform/scene/class_registry.hpp"

namespace game {

void registerGameClasses() {
    platform::ClassRegistry& registry = platform::ClassRegistry::global();
    registry.add<MenuManager>();
    registry.add<GamePlayManager>();
    registry.add<CarCollision>();
    registry.add<LevelFailed>();
    registry.add<enable>();
    registry.add<Rotate>();
    registry.add<LoadingImageContraller>();
    registry.add<ActiveSwitch>();
}

}  // namespace game

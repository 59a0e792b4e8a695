#include "game/game_classes.hpp"

#include "platform/class_registry.hpp"

namespace game {

void registerGameClasses() {
    [[maybe_unused]] platform::ClassRegistry& registry = platform::ClassRegistry::global();
}

}  // namespace game

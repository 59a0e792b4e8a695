#include "game/menu_manager.hpp"

namespace game {

std::int32_t MenuManager::levelNumber = 0;
std::int32_t MenuManager::carSelected = 0;
bool MenuManager::next = false;

void MenuManager::describe(platform::ClassBuilder<MenuManager>& c) {
    c.name("MenuManager").resetStatics(&MenuManager::resetSelection);
}

void MenuManager::resetSelection() {
    levelNumber = 0;
    carSelected = 0;
    next = false;
}

}  // namespace game

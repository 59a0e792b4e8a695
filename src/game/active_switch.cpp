/*
 * Exposes the owning object's active flag as a method that bindings call by name.
 */
#include "game/active_switch.hpp"

namespace game {

void ActiveSwitch::describe(platform::ClassBuilder<ActiveSwitch>& c) {
    c.name("ActiveSwitch").method<&ActiveSwitch::SetActive>("SetActive");
}

void ActiveSwitch::SetActive(bool active) {
    object().setActive(active);
}

}  // namespace game

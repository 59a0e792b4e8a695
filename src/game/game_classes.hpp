#pragma once
// Registers this subsystem's component classes, so scene files and bindings can name them.

namespace game {

/// Safe to call more than once.
void registerGameClasses();

}  // namespace game

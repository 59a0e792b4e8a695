#pragma once
// Registers this subsystem's component classes, so scene files and bindings can name them.

namespace screens {

/// Safe to call more than once.
void registerScreensClasses();

}  // namespace screens

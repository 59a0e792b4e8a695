#pragma once
// Registers the engine layer's own component classes, so scene files can name them.

namespace platform {

/// Safe to call more than once.
void registerPlatformClasses();

}  // namespace platform

#pragma once
// Registers the engine layer's own component classes, so scene files can name them, and the
// module of each frame stage (input, physics, interface events), so every runtime built
// afterwards makes them with itself.

namespace platform {

/// Safe to call more than once.
void registerPlatformClasses();

}  // namespace platform

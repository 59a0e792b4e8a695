#pragma once
// Every component class of the game, registered once before any scene is read.

namespace session {

/// Registers the classes of the engine, the game and the framework; later calls do nothing.
/// Safe from any thread.
void registerAllClassesOnce();

}  // namespace session

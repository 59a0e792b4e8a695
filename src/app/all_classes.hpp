#pragma once
// Every component class of the game, registered once before any scene is read.

namespace app {

void registerAllClasses();

}  // namespace app

/*
 * Registers the session's classes before handing the command line to runCargoGame, whose result
 * becomes the process's exit code.
 */
#include "app/cargo_game.hpp"
#include "session/all_classes.hpp"
#ifdef CARGO_WITH_WINDOW
#include "app/desktop/desktop_game.hpp"
#endif

int main(int argc, char** argv) {
    session::registerAllClassesOnce();
#ifdef CARGO_WITH_WINDOW
    return app::runCargoGame(argc, argv, app::windowHooks());
#else
    return app::runCargoGame(argc, argv);
#endif
}

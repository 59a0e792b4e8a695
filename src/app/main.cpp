/*
 * Registers the classes before handing the command line to the game.
 */
#include "app/all_classes.hpp"
#include "app/cargo_game.hpp"

int main(int argc, char** argv) {
    app::registerAllClasses();
    return app::runCargoGame(argc, argv);
}

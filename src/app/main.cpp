#include "app/cargo_game.hpp"

int main(int argc, char** argv) {
    return app::runCargoGame(argc, argv);
}

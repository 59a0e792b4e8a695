/*
 * Tries the checker first, then autoplay, then refuses a recording that has no player; the first
 * match decides the exit code.
 */
#include "app/tool_modes.hpp"

#include <iostream>

#include "app/autoplay.hpp"
#include "app/desktop/desktop_game.hpp"
#include "app/scene_check.hpp"

namespace app {

std::optional<int> runToolMode(const AppOptions& options, const RunHooks& hooks) {
    if (options.check)
        return runSceneCheck(*options.check, options.scenes, options.resources, std::cout,
                             std::cerr);
    if (options.autoplay) {
        if (options.window) return runAutoplayInWindow(options, hooks);
        return runAutoplayMode(options, hooks, std::cout, std::cerr);
    }
    // Recording alone passes this test and ends in nullopt; only its combination with a headless
    // run or a scenario is refused with 2.
    if (options.record && (options.headless || options.scenario)) {
        std::cerr << "cargo-game: --record writes what a player does in the window; a headless "
                     "run or a scenario has no player to record\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app

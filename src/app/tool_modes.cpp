/*
 * Picks at most one tool from the options and returns its exit code, or refuses a combination that
 * cannot work with code 2. An empty result means no tool ran.
 */
#include "app/tool_modes.hpp"

#include <iostream>

#include "tools/autoplay.hpp"
#include "tools/scene_check.hpp"

namespace app {

tools::AutoplayRun autoplayRun(const AppOptions& options, const RunHooks& hooks) {
    tools::AutoplayRun run;
    run.buildList = options.scenes;
    run.resources = options.resources;
    run.settings.levels = options.levels;
    run.settings.vehicle = options.vehicle;
    run.logSinks = hooks.logSinks;
    run.hostMirror = hooks.host;
    return run;
}

std::optional<int> runToolMode(const AppOptions& options, const RunHooks& hooks) {
    // The order decides between options given together: the scene check comes before autoplay, and
    // both return before the --record test is reached.
    if (options.check)
        return tools::runSceneCheck(*options.check, options.scenes, options.resources, std::cout,
                                    std::cerr);
    if (options.autoplay) {
        if (!options.window) return tools::runAutoplay(autoplayRun(options, hooks), std::cout, std::cerr);
        // The window hook gets the raw options and hooks; only the headless branch above goes
        // through autoplayRun.
        if (hooks.autoplayInWindow) return hooks.autoplayInWindow(options, hooks);
        std::cerr << "cargo-game: this build has no window for --autoplay --window; leave out "
                     "--window to play headless\n";
        return 2;
    }
    if (options.record && (options.headless || options.scenario)) {
        std::cerr << "cargo-game: --record writes what a player does in the window; a headless "
                     "run or a scenario has no player to record\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app

#include "app/tool_modes.hpp"

#include <iostream>

#include "app/autoplay.hpp"
#include "app/scene_check.hpp"

namespace app {

std::optional<int> runToolMode(const AppOptions& options, const RunHooks& hooks) {
    if (options.check)
        return runSceneCheck(*options.check, options.scenes, options.resources, std::cout,
                             std::cerr);
    if (options.autoplay) {
        if (options.window) {
            std::cerr << "cargo-game: this build has no window yet; autoplay runs headless "
                         "(leave out --window)\n";
            return 2;
        }
        return runAutoplayMode(options, hooks, std::cout, std::cerr);
    }
    if (options.record) {
        std::cerr << "cargo-game: recording needs the window, and this build has no window yet; "
                     "a headless run has no player to record\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app

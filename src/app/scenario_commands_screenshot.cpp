/*
 * Draws the current frame offscreen at the scenario's screen size and writes it as a PNG,
 * returning a failure when there is no GL context or the file cannot be written.
 */
#include "app/scenario_commands_screenshot.hpp"

#include "app/desktop/offscreen_drawer.hpp"
#include "app/scenario_world.hpp"

namespace app {

CommandResult runScreenshot(ScenarioWorld& world, std::span<const std::string> args) {
    const std::filesystem::path file = args[0];
    std::string error;
    // The drawer is shared, not owned here; when it is null, error holds the reason.
    OffscreenDrawer* drawer = OffscreenDrawer::shared(error);
    if (!drawer) return CommandFailure{"a picture drawn offscreen", "no GL context: " + error, {}};
    const render::RgbaImage picture =
        drawer->draw(world.runtime(), {world.screenWidth(), world.screenHeight()});
    if (!render::writePng(file, picture))
        return CommandFailure{"the picture written to " + inQuotes(file.string()),
                              "a file that cannot be written",
                              {}};
    return std::nullopt;
}

}  // namespace app

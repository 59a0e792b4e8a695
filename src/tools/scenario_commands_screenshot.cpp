/*
 * Draws the world's current state offscreen and writes the picture as a PNG, reporting either a
 * missing drawer or an unwritable file as a CommandFailure and success as nullopt.
 */
#include "tools/scenario_commands_screenshot.hpp"

#include "render/offscreen_drawer.hpp"
#include "tools/scenario_world.hpp"

namespace tools {

CommandResult runScreenshot(ScenarioWorld& world, std::span<const std::string> args) {
    const std::filesystem::path file = args[0];
    std::string error;
    render::OffscreenDrawer* drawer = render::OffscreenDrawer::shared(error);
    // `error` is read here alone, when no drawer came back, and becomes the reason in the message.
    if (!drawer) return CommandFailure{"a picture drawn offscreen", "no GL context: " + error, {}};
    const render::RgbaImage picture =
        drawer->draw(world.runtime(), {world.screenWidth(), world.screenHeight()});
    if (!render::writePng(file, picture))
        return CommandFailure{"the picture written to " + inQuotes(file.string()),
                              "a file that cannot be written",
                              {}};
    return std::nullopt;
}

}  // namespace tools

#pragma once
// The scenario command that takes a picture:
//   screenshot FILE   the current frame drawn as the window would show it, at the scenario's
//                     screen size, offscreen (no display needed), written to FILE as a PNG
//                     (relative to the current directory). The first one opens the GL context.

#include <span>
#include <string>

#include "tools/scenario_commands.hpp"

namespace tools {

CommandResult runScreenshot(ScenarioWorld& world, std::span<const std::string> args);

}  // namespace tools

#pragma once
// Scenario commands that drive input and check sound: tap, key-down, key-up, expect-playing.
// Their words are checked against the command table before the scenario runs.

#include <span>
#include <string>

#include "app/scenario_commands.hpp"

namespace app {

/// `tap X Y`: a touch begins at the screen point in the next frame and ends in the frame after.
CommandResult runTap(ScenarioWorld& world, std::span<const std::string> args);
/// `key-down KEY...`: the keys go down in the next frame and stay held.
CommandResult runKeyDown(ScenarioWorld& world, std::span<const std::string> args);
/// `key-up KEY...`: the keys go up in the next frame.
CommandResult runKeyUp(ScenarioWorld& world, std::span<const std::string> args);
/// `expect-playing TARGET true|false`: the audio source on TARGET is playing.
CommandResult runExpectPlaying(ScenarioWorld& world, std::span<const std::string> args);

}  // namespace app

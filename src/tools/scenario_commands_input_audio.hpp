#pragma once
// Scenario commands that drive input and check sound: tap, key-down, key-up, the pointer and
// touch changes of a recorded session, expect-playing.
// Their words are checked against the command table before the scenario runs.

#include <span>
#include <string>

#include "tools/scenario_commands.hpp"

namespace tools {

/// `tap X Y`: a touch begins at the screen point in the next frame and ends in the frame after.
CommandResult runTap(ScenarioWorld& world, std::span<const std::string> args);
/// `key-down KEY...`: the keys go down in the next frame and stay held.
CommandResult runKeyDown(ScenarioWorld& world, std::span<const std::string> args);
/// `key-up KEY...`: the keys go up in the next frame.
CommandResult runKeyUp(ScenarioWorld& world, std::span<const std::string> args);
/// The changes a recorded session holds, each queued for the next frame as the front end queued
/// it: `pointer-down X Y`, `pointer-up X Y`, `pointer-move X Y`, `pointer-click X Y` (a press and
/// its release in one frame), `touch-begin ID X Y`, `touch-move ID X Y`, `touch-end ID X Y`.
CommandResult runPointerDown(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runPointerUp(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runPointerMove(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runPointerClick(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runTouchBegin(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runTouchMove(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runTouchEnd(ScenarioWorld& world, std::span<const std::string> args);
/// `expect-playing TARGET true|false`: the audio source on TARGET is playing.
CommandResult runExpectPlaying(ScenarioWorld& world, std::span<const std::string> args);

}  // namespace tools

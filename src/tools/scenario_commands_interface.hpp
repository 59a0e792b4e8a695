#pragma once
// Scenario commands that act on the interface as a player would, and check what it shows:
//   click / press / release TARGET   the pointer at the centre of TARGET's on-screen rectangle,
//                                    through the event system; each runs the one frame in which
//                                    it takes effect, so what lies on top there gets the press
//   slide TARGET VALUE               the slider dragged to VALUE (its change handlers run)
//   toggle TARGET on|off             the toggle switched (its handlers run when it changes)
//   expect-text TARGET TEXT          the text label on TARGET shows exactly TEXT
//   expect-interactable TARGET B     the button, toggle or slider on TARGET is interactable
// The screen size the commands work on follows the scenario's `screen W H`.

#include <span>
#include <string>

#include "tools/scenario_commands.hpp"

namespace tools {

CommandResult runClick(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runPress(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runRelease(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runSlide(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runToggle(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectText(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectInteractable(ScenarioWorld& world, std::span<const std::string> args);

}  // namespace tools

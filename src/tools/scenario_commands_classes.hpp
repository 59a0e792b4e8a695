#pragma once
// Scenario commands that reach what belongs to a component class rather than to one component,
// and the state the game leaves outside the scene:
//   call-class CLASS METHOD [VALUE...]  the class-level operation, the overload taking that many
//                                       arguments (an object or transform parameter takes a
//                                       TARGET); its result is kept for expect-result
//   raise CLASS EVENT [VALUE]           the static event raised, with VALUE when it takes one
//   attach TARGET CLASS                 a component added as the scene editor adds it (its
//                                       editor reset runs)
//   expect-result VALUE                 what the last call-class returned
//   expect-class-field CLASS FIELD VALUE  a class-level field, compared as expect-field compares
//   expect-enabled TARGET CLASS B       the first component of CLASS on TARGET is enabled
//   expect-opened ADDRESS / expect-not-opened  the next address the game asked to open
// An unknown class, operation, overload, event or field fails naming it, with what there is.

#include <span>
#include <string>

#include "tools/scenario_commands.hpp"

namespace tools {

CommandResult runCallClass(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runRaise(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runAttach(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectResult(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectClassField(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectEnabled(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectOpened(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectNotOpened(ScenarioWorld& world, std::span<const std::string> args);

}  // namespace tools

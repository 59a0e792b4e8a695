#pragma once
// Scenario commands that place objects and check where physics has them:
//   place TARGET AT OTHER            TARGET's world position and rotation set to OTHER's; a rigid
//                                    body on TARGET is placed there at the next physics step, and
//                                    what it then touches is reported by that step
//   move TARGET X Y Z                TARGET's world position set (rotation kept)
//   expect-position TARGET X Y Z [TOL]  TARGET's world position within TOL metres (default 0.01)
//                                    of (X, Y, Z), by straight-line distance
//   expect-rotation TARGET X Y Z [TOL]  TARGET's world rotation within TOL degrees (default 0.1)
//                                    of angle of the rotation of Euler angles (X, Y, Z), applied
//                                    as scene files apply them, so equal rotations written as
//                                    different triples match
//   expect-kinematic TARGET B        the rigid body on TARGET is (or is not) kinematic
//   autopilot VEHICLE WAYPOINTS SPEED [ACCELERATION]
//                                    VEHICLE's controller drives itself through the world
//                                    positions of WAYPOINTS' children, in order from the one
//                                    nearest to it (the next, when that lies behind), at up to SPEED
//                                    m/s; with ACCELERATION (m/s², above 0) it speeds up, brakes
//                                    and takes bends within it, as a careful driver keeps a load
//                                    on board; without it, as hard as the vehicle can

#include <span>
#include <string>

#include "tools/scenario_commands.hpp"

namespace tools {

CommandResult runPlace(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runMove(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectPosition(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectRotation(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runExpectKinematic(ScenarioWorld& world, std::span<const std::string> args);
CommandResult runAutopilot(ScenarioWorld& world, std::span<const std::string> args);

}  // namespace tools

/*
 * Places objects, sets a vehicle's autopilot going, and checks positions, rotations and the
 * kinematic state of rigid bodies. Handlers resolve their targets first and return the failure if
 * one is missing, so nothing is changed by a line whose object does not exist. Words are read as
 * doubles and narrowed to float only where the engine takes them; comparisons and messages stay in
 * double. The optional last word of the expect commands for position and rotation replaces the
 * default tolerance.
 */
#include "tools/scenario_commands_physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/glm.hpp>

#include "tools/scenario_parser.hpp"
#include "tools/scenario_world.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"

namespace tools {

using platform::SceneObject;

namespace {

// Used when expect-position has no fifth word; the limit itself still passes.
constexpr double kDefaultTolerance = 0.01;  ///< metres
constexpr double kDefaultDegrees = 0.1;     ///< of angle between two orientations

CommandFailure failure(std::string expected, std::string got) {
    return CommandFailure{std::move(expected), std::move(got), {}};
}

/// Metres as a scenario would write them: up to four decimals, no trailing zeros.
std::string metres(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    // Four decimals are always printed and then trimmed: 2.5 gives "2.5000" and then "2.5", while
    // 100 gives "100.0000", "100." and then "100". The zeros before the point survive because the
    // loop stops at the point.
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.00001 rounds to "-0.0000" and is trimmed to "-0", which
    // would look odd in a message.
    return s == "-0" ? "0" : s;
}

std::string point(glm::dvec3 p) {
    std::string out = "(";
    out.append(metres(p.x)).append(", ").append(metres(p.y)).append(", ").append(metres(p.z));
    out.push_back(')');
    return out;
}

/// X Y Z from three checked words.
glm::dvec3 readPoint(std::span<const std::string> words) {
    return {*parseNumber(words[0]), *parseNumber(words[1]), *parseNumber(words[2])};
}

}  // namespace

CommandResult runPlace(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* target = nullptr;
    SceneObject* marker = nullptr;
    if (auto missing = needTarget(world, args[0], target)) return missing;
    // The marker is the third word, because args[1] is the literal AT between the two targets.
    if (auto missing = needTarget(world, args[2], marker)) return missing;
    // Read both before writing: OTHER may be a child of TARGET.
    const glm::vec3 p = marker->transform().position();
    const glm::quat r = marker->transform().rotation();
    target->transform().setPosition(p);
    target->transform().setRotation(r);
    return std::nullopt;
}

CommandResult runMove(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* target = nullptr;
    if (auto missing = needTarget(world, args[0], target)) return missing;
    const glm::dvec3 p = readPoint(args.subspan(1, 3));
    // Tested as float because that is what setPosition receives: 1e39 is finite as a double, but
    // the largest float is about 3.4e38. The test comes before the write, so a refused position
    // leaves the object where it was.
    if (!std::isfinite(static_cast<float>(p.x)) || !std::isfinite(static_cast<float>(p.y)) ||
        !std::isfinite(static_cast<float>(p.z)))
        return failure("a position within the range of the world", point(p));
    target->transform().setPosition(glm::vec3(p));
    return std::nullopt;
}

CommandResult runExpectPosition(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* target = nullptr;
    if (auto missing = needTarget(world, args[0], target)) return missing;
    const glm::dvec3 wanted = readPoint(args.subspan(1, 3));
    const double tolerance = args.size() > 4 ? *parseNumber(args[4]) : kDefaultTolerance;
    const glm::dvec3 got(target->transform().position());
    // This is the straight-line distance, not a limit per axis. Being off by 0.008 on two axes
    // gives about 0.0113, which fails the default 0.01 although each axis alone would pass.
    const double off = glm::length(got - wanted);
    if (off <= tolerance) return std::nullopt;
    return failure(inQuotes(args[0]) + " at " + point(wanted) + " within " + metres(tolerance),
                   point(got) + ", " + metres(off) + " away");
}

CommandResult runExpectRotation(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* target = nullptr;
    if (auto missing = needTarget(world, args[0], target)) return missing;
    const glm::dvec3 angles = readPoint(args.subspan(1, 3));
    const double tolerance = args.size() > 4 ? *parseNumber(args[4]) : kDefaultDegrees;
    // The wanted angles become a quaternion because different Euler triples can describe the same
    // orientation; comparing angle by angle would reject some of them.
    const glm::quat wanted = platform::Transform::quatFromEuler(glm::vec3(angles));
    const glm::quat got = target->transform().rotation();
    // The angle between the orientations: q and -q are the same rotation.
    const double dot = std::min(
        1.0, std::fabs(static_cast<double>(glm::dot(glm::normalize(wanted), glm::normalize(got)))));
    // The dot product is the cosine of half the angle: for orientations 90 degrees apart it is
    // about 0.7071, acos gives 45 degrees and doubling gives 90. The cap at 1.0 above keeps
    // rounding from pushing acos out of its domain.
    const double off = glm::degrees(2.0 * std::acos(dot));
    if (off <= tolerance) return std::nullopt;
    // Converted back to Euler angles for the message only, so the triple shown may look unlike the
    // wanted one even where the orientations are close.
    const glm::dvec3 gotAngles(platform::Transform::eulerFromQuat(got));
    return failure(inQuotes(args[0]) + " rotated " + point(angles) + " within " +
                       metres(tolerance) + " degrees",
                   point(gotAngles) + ", " + metres(off) + " degrees away");
}

CommandResult runAutopilot(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* vehicle = nullptr;
    SceneObject* route = nullptr;
    if (auto missing = needTarget(world, args[0], vehicle)) return missing;
    if (auto missing = needTarget(world, args[1], route)) return missing;
    auto* controller = vehicle->getComponent<platform::VehicleController>();
    if (!controller)
        return failure("a vehicle controller on " + inQuotes(args[0]), "no vehicle controller");
    std::vector<glm::vec3> points;
    // The positions are copied in the order of the children, so that order is the route; moving a
    // waypoint afterwards does not alter the copied points.
    for (const SceneObject* child : route->children()) points.push_back(child->transform().position());
    if (points.empty())
        return failure("waypoints: children of " + inQuotes(args[1]), "an object without children");
    // A vehicle put down along the way drives on from there: from the waypoint nearest to it,
    // or the one after that when the nearest lies behind it.
    const platform::Transform& at = vehicle->transform();
    const glm::vec3 here = at.position();
    // Distance on the ground plane, leaving out y, so a waypoint far above or below the vehicle is
    // not taken for a distant one.
    auto flat = [&](glm::vec3 q) { return glm::length(glm::vec2(q.x - here.x, q.z - here.z)); };
    std::size_t nearest = 0;
    // The strict comparison keeps the earlier waypoint when two are equally near.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (flat(points[i]) < flat(points[nearest])) nearest = i;
    // A negative dot product means the waypoint lies behind. For a vehicle at the origin facing +z
    // and waypoints at z = -10, -2 and 15, the nearest is -2, its product is -2, and the drive
    // starts at 15. The bounds test keeps the last waypoint even when it is behind, and the step
    // is never more than one.
    if (nearest + 1 < points.size() && glm::dot(points[nearest] - here, at.forward()) < 0.0f)
        ++nearest;
    // nearest is at most the last index, so at least one waypoint remains.
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(nearest));
    const double speed = *parseNumber(args[2]);
    // Without the fourth word zero is still handed on, so the setter runs on every autopilot line
    // and not only when a value is given.
    const double acceleration = args.size() > 3 ? *parseNumber(args[3]) : 0.0;
    controller->setAutopilotSpeed(static_cast<float>(speed));
    controller->setAutopilotAcceleration(static_cast<float>(acceleration));
    // The points are moved into the controller and must not be read after this call; a false
    // return is reported as a point that is not finite.
    if (!controller->setAutopilotPath(std::move(points)))
        return failure("waypoints within the range of the world", "a point that is not finite");
    return std::nullopt;
}

CommandResult runExpectKinematic(ScenarioWorld& world, std::span<const std::string> args) {
    SceneObject* target = nullptr;
    if (auto missing = needTarget(world, args[0], target)) return missing;
    const auto* body = target->getComponent<platform::RigidBody>();
    // A missing body fails even when false is expected, so the check cannot hold for an object
    // without physics.
    if (!body) return failure("a rigid body on " + inQuotes(args[0]), "no rigid body");
    const bool wanted = *parseBoolean(args[1]);
    if (body->isKinematic() == wanted) return std::nullopt;
    return failure(inQuotes(args[0]) + " kinematic " + (wanted ? "true" : "false"),
                   body->isKinematic() ? "true" : "false");
}

}  // namespace tools

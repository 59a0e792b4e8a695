#pragma once
// Conversions between the engine's vectors and the physics library's, and the checks the physics
// world and the vehicle make on poses that come back from the library.

#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform::bullet {

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 toGlm(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline glm::quat toGlm(const btQuaternion& q) {
    return {float(q.w()), float(q.x()), float(q.y()), float(q.z())};
}

inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Slack for telling a pose that was moved from one written back by physics (metres, and the
/// distance of |q1·q2| from 1 for rotations): poses written back go through a parent's inverse
/// and come back a few ulps off, which must count neither as a child collider moved on its body
/// nor as a vehicle teleported.
inline constexpr float kPoseSlack = 1e-3f;

}  // namespace platform::bullet

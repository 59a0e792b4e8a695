/*
 * Keeps position, rotation and scale relative to the parent and works out world values on demand
 * by walking up the parent chain. World setters convert their argument into the parent's space and
 * go through the local setters, which end in touch(), so a change raises the version counters here
 * and in the whole subtree below. Angles are in degrees and are turned into quaternions for
 * storage.
 */
#include "platform/scene/transform.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"

namespace platform {

namespace {
constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};

// Maps an angle into 0 up to but not including 360: -90 gives 270. Values within 0.0001 of a full
// turn become 0, so rounding noise such as -0.00001 doesn't read as 360.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}
}  // namespace

glm::quat Transform::quatFromEuler(glm::vec3 deg) {
    const glm::vec3 r = glm::radians(deg);
    const glm::quat qx = glm::angleAxis(r.x, kRight);
    const glm::quat qy = glm::angleAxis(r.y, kUp);
    const glm::quat qz = glm::angleAxis(r.z, kForward);
    // The rightmost factor acts first: z, then x, then y. eulerFromQuat relies on this order.
    return qy * qx * qz;
}

glm::vec3 Transform::eulerFromQuat(glm::quat q) {
    // Inverse of quatFromEuler (R = Ry * Rx * Rz), worked in double so that angles near the poles
    // keep their precision. m[col][row]: R(1,2) = -sin x, R(1,0) = cos x sin z, R(1,1) = cos x cos z.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    const double sx = -m[2][1];
    // Never negative, so x stays within 90 degrees of level. Setting (120, 0, 0) therefore reads
    // back as (60, 180, 180), the same rotation.
    const double cx = std::hypot(m[0][1], m[1][1]);
    const double x = std::atan2(sx, cx);
    double y, z;
    if (cx > 1e-9) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: only y + z (or y - z) is defined; fold it into y
        // With z taken as 0 the first column is (cos y, 0, -sin y), which still determines y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0;
    }
    return {wrapDegrees(static_cast<float>(glm::degrees(x))), wrapDegrees(static_cast<float>(glm::degrees(y))),
            wrapDegrees(static_cast<float>(glm::degrees(z)))};
}

void Transform::touch() {
    ++version_;
    markWorldChanged();
}

// Children's local values stay the same, so only their world version rises, not version_.
void Transform::markWorldChanged() {
    ++worldVersion_;
    if (watched_) ++owner_.runtime().watchedChanges_;
    for (SceneObject* child : owner_.children()) child->transform().markWorldChanged();
}

void Transform::setLocalPosition(glm::vec3 p) {
    position_ = p;
    touch();
}
void Transform::setLocalRotation(glm::quat q) {
    rotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(glm::vec3 s) {
    scale_ = s;
    touch();
}
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(rotation_); }
void Transform::setLocalEulerAngles(glm::vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), position_) * glm::mat4_cast(rotation_) *
                      glm::scale(glm::mat4(1.0f), scale_);
    if (const SceneObject* p = owner_.parent()) return p->transform().localToWorld() * local;
    return local;
}
// Column lengths are never negative, so a mirrored scale of -2 reads as 2.
glm::vec3 Transform::lossyScale() const {
    const glm::mat4 m = localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// Needs nonzero scales on this object and its ancestors; otherwise the matrix has no inverse.
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    if (const SceneObject* p = owner_.parent())
        return glm::vec3(p->transform().localToWorld() * glm::vec4(position_, 1.0f));
    return position_;
}

// Combines rotations only, so scale in the chain has no effect on it.
glm::quat Transform::rotation() const {
    if (const SceneObject* p = owner_.parent()) return p->transform().rotation() * rotation_;
    return rotation_;
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

void Transform::setPosition(glm::vec3 world) {
    if (const SceneObject* p = owner_.parent())
        setLocalPosition(glm::vec3(p->transform().worldToLocal() * glm::vec4(world, 1.0f)));
    else
        setLocalPosition(world);
}

void Transform::setRotation(glm::quat world) {
    if (const SceneObject* p = owner_.parent())
        setLocalRotation(glm::inverse(p->transform().rotation()) * world);
    else
        setLocalRotation(world);
}

void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(quatFromEuler(degrees)); }

// Multiplying on the right turns about the object's own axes.
void Transform::rotateLocal(glm::vec3 degrees) { setLocalRotation(rotation_ * quatFromEuler(degrees)); }

// The axis must not have zero length. Turning 90 degrees about up through the origin takes (0, 0,
// 1) to (1, 0, 0), and the object's orientation turns along.
void Transform::rotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::up() const { return rotation() * kUp; }
glm::vec3 Transform::right() const { return rotation() * kRight; }

}  // namespace platform

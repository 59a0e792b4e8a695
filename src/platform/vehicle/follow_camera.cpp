/*
 * Keeps a camera behind a tagged object. Each late step checks the held target or finds a new one,
 * derives the camera's place from the target's heading on the ground, jumps or eases there, then
 * aims from the position just set. Non-finite settings fall back to defaults, so they don't reach
 * the camera's pose.
 */
#include "platform/vehicle/follow_camera.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/class_needs.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

namespace {
float usable(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void FollowCamera::describe(ClassBuilder<FollowCamera>& c) {
    c.name("FollowCamera")
        .needs(ClassNeed::tagNamedBy("targetTag").inScene())
        .field<&FollowCamera::targetTag>("targetTag")
        .field<&FollowCamera::distance>("distance")
        .field<&FollowCamera::height>("height")
        .field<&FollowCamera::lookHeight>("lookHeight")
        .field<&FollowCamera::followSharpness>("followSharpness");
}

SceneObject* FollowCamera::target() const {
    SceneObject* o = runtime().resolve(target_);
    return o && o->activeInHierarchy() && !o->pendingDestroy() ? o : nullptr;
}

SceneObject* FollowCamera::acquire() {
    if (SceneObject* o = target()) return o;
    target_ = {};
    SceneObject* found = targetTag.empty() ? nullptr : runtime().findActiveWithTag(targetTag);
    // The camera's own object may carry the tag; following itself would make it chase its own
    // movement.
    if (found && (found->pendingDestroy() || found == &object())) found = nullptr;
    if (found) target_ = found->handle();
    return found;
}

glm::vec3 FollowCamera::behind(const SceneObject& target) {
    const Transform& t = target.transform();
    const glm::vec3 f = t.forward();
    const glm::vec2 flat(f.x, f.z);
    // Looking straight up or down keeps the last heading rather than spinning the camera.
    if (glm::length(flat) > 1e-3f) heading_ = glm::normalize(glm::vec3(flat.x, 0.0f, flat.y));
    return t.position() - heading_ * usable(distance, 9.0f) + glm::vec3(0.0f, usable(height, 4.0f), 0.0f);
}

void FollowCamera::lateStep() {
    // Must be read before acquire(), which fills target_ and would make a new target look like an
    // old one.
    const bool had = target() != nullptr;  // false: a new target, jump into place
    SceneObject* followed = acquire();
    if (!followed) return;
    Transform& cam = transform();
    const glm::vec3 place = behind(*followed);
    glm::vec3 p = place;
    if (had) {
        const double dt = runtime().time().deltaTime;
        const float sharpness = std::max(0.0f, usable(followSharpness, 5.0f));
        // Decay by elapsed time keeps the easing independent of frame rate: at sharpness 5, a 0.02
        // s frame keeps e^-0.1, about 0.905 of the gap, and two such frames keep as much as one of
        // 0.04 s.
        const float keep = std::exp(-sharpness * static_cast<float>(dt));
        p = place + (cam.position() - place) * keep;
    }
    cam.setPosition(p);
    const glm::vec3 look = followed->transform().position() + glm::vec3(0.0f, usable(lookHeight, 1.2f), 0.0f);
    const glm::vec3 dir = look - p;
    // With almost no distance there is no direction to normalize, so the rotation stays.
    if (glm::length(dir) > 1e-4f) cam.setRotation(glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0)));
}

}  // namespace platform

/*
 * Drives a bobbing object and its drifting children from one accumulated clock. Starting records
 * the local rest pose of the object and of each child; every frame then computes positions afresh
 * from those records and the clock, so no error builds up in the transforms. Starting must come
 * first, and children added later are not moved.
 */
#include "platform/decor/water_motion.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"

namespace platform {

namespace {
constexpr float kTau = 6.28318530717959f;
float usable(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void WaterMotion::describe(ClassBuilder<WaterMotion>& c) {
    c.name("WaterMotion")
        .field<&WaterMotion::bobHeight>("bobHeight")
        .field<&WaterMotion::bobSeconds>("bobSeconds")
        .field<&WaterMotion::flow>("flow")
        .field<&WaterMotion::flowSpeed>("flowSpeed")
        .field<&WaterMotion::flowLength>("flowLength");
}

void WaterMotion::onStarted() {
    rest_ = transform().localPosition();
    // Keeps a repeated start from listing the same children twice.
    ripples_.clear();
    const std::size_t n = object().children().size();
    for (std::size_t i = 0; i < n; ++i) {
        const SceneObject* r = object().child(i);
        // The golden ratio spreads any number of ripples evenly along the drift.
        ripples_.push_back({r->handle(), r->transform().localPosition(), r->transform().localScale(),
                            std::fmod(0.618034f * static_cast<float>(i), 1.0f)});
    }
}

void WaterMotion::frameStep() {
    time_ += static_cast<float>(runtime().time().deltaTime);
    // The floor keeps the division below away from zero.
    const float period = std::max(0.1f, usable(bobSeconds, 4.0f));
    transform().setLocalPosition(rest_ + glm::vec3(0.0f, usable(bobHeight, 0.05f) * std::sin(kTau * time_ / period), 0.0f));
    // A zero flow cannot be normalised; with a zero direction the ripples stay at their middles
    // but still grow and shrink.
    const glm::vec3 way = glm::length(flow) > 1e-6f && std::isfinite(glm::length(flow)) ? glm::normalize(flow) : glm::vec3(0.0f);
    const float length = std::max(0.01f, usable(flowLength, 4.0f));
    const float travelled = usable(flowSpeed, 0.6f) * time_ / length;
    for (const Ripple& r : ripples_) {
        SceneObject* o = runtime().resolve(r.object);
        if (!o) continue;
        float u = std::fmod(travelled + r.offset, 1.0f);
        // fmod keeps the sign, so a negative flowSpeed needs wrapping: -0.3 becomes 0.7.
        if (u < 0.0f) u += 1.0f;
        // With a length of 4, u from 0 to 1 runs from -2 to +2 about the middle.
        o->transform().setLocalPosition(r.middle + way * ((u - 0.5f) * length));
        // Grows in and shrinks out over its drift: the size follows half a sine wave.
        const float size = std::sin(0.5f * kTau * u);
        o->transform().setLocalScale(r.scale * glm::vec3(size, 1.0f, size));
    }
}

}  // namespace platform

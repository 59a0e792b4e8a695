#include "platform/decor/path_follower.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"

namespace platform {

namespace {

constexpr std::array<EnumEntry, 3> kModes{{
    {static_cast<int>(PathMode::Loop), "Loop"},
    {static_cast<int>(PathMode::PingPong), "PingPong"},
    {static_cast<int>(PathMode::Once), "Once"},
}};

constexpr std::array<EnumEntry, 5> kEasings{{
    {static_cast<int>(Easing::Linear), "Linear"},
    {static_cast<int>(Easing::EaseIn), "EaseIn"},
    {static_cast<int>(Easing::EaseOut), "EaseOut"},
    {static_cast<int>(Easing::EaseInOut), "EaseInOut"},
    {static_cast<int>(Easing::Sine), "Sine"},
}};

constexpr float kPi = 3.14159265358979f;

float usable(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

std::span<const EnumEntry> enumEntries(PathMode) { return kModes; }
std::span<const EnumEntry> enumEntries(Easing) { return kEasings; }

float ease(Easing easing, float t) {
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    switch (easing) {
        case Easing::Linear: return t;
        case Easing::EaseIn: return t * t;
        case Easing::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
        case Easing::EaseInOut: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Easing::Sine: return 0.5f - 0.5f * std::cos(kPi * t);
    }
    return t;
}

void PathFollower::describe(ClassBuilder<PathFollower>& c) {
    c.name("PathFollower")
        .field<&PathFollower::waypoints>("waypoints")
        .field<&PathFollower::segmentSeconds>("segmentSeconds")
        .field<&PathFollower::restSeconds>("restSeconds")
        .field<&PathFollower::mode>("mode")
        .field<&PathFollower::easing>("easing")
        .field<&PathFollower::faceAlongPath>("faceAlongPath")
        .field<&PathFollower::turnSharpness>("turnSharpness")
        .needs(ClassNeed::reference("waypoints"));
}

std::size_t PathFollower::usableCount() const {
    // Waypoints that no longer exist are skipped by keeping the count to the leading ones that
    // do: a path is its waypoints in order, up to the first gap.
    std::size_t n = 0;
    while (n < waypoints.size() && waypoints[n].get()) ++n;
    return n;
}

void PathFollower::onEnabled() {
    placed_ = false;
}

void PathFollower::nextSegment(std::size_t count) {
    switch (mode) {
        case PathMode::Loop:
            from_ = to_;
            to_ = (to_ + 1) % count;
            break;
        case PathMode::PingPong: {
            from_ = to_;
            if (direction_ > 0 && to_ + 1 >= count) direction_ = -1;
            else if (direction_ < 0 && to_ == 0) direction_ = 1;
            to_ = direction_ > 0 ? to_ + 1 : to_ - 1;
            break;
        }
        case PathMode::Once:
            if (to_ + 1 >= count) {
                finished_ = true;
                return;
            }
            from_ = to_;
            ++to_;
            break;
    }
}

void PathFollower::frameStep() {
    const std::size_t count = usableCount();
    if (count < 2) return;
    if (from_ >= count || to_ >= count) {
        from_ = 0;
        to_ = 1;
        direction_ = 1;
        elapsed_ = 0.0f;
    }
    const float travel = std::max(0.01f, usable(segmentSeconds, 4.0f));
    const float rest = std::max(0.0f, usable(restSeconds, 0.0f));
    const float dt = static_cast<float>(runtime().time().deltaTime);
    if (!finished_) elapsed_ += dt;
    const float leg = rest + travel;
    if (mode != PathMode::Once) {
        // Whole rounds of the path end on the segment they began on: they are dropped first, so
        // a long frame walks at most one round (and a time far beyond a leg still gets there).
        const auto legs = static_cast<float>(mode == PathMode::Loop ? count : 2 * (count - 1));
        const float round = leg * legs;
        if (elapsed_ >= round) elapsed_ = std::fmod(elapsed_, round);
    }
    // A long frame may pass several segments; each rests first, then travels. Once stops at the
    // last waypoint, so that walk ends within the path too.
    while (!finished_ && elapsed_ >= leg) {
        elapsed_ -= leg;
        nextSegment(count);
    }
    const glm::vec3 a = waypoints[from_]->transform().position();
    const glm::vec3 b = waypoints[to_]->transform().position();
    const float share = finished_ ? 1.0f : ease(easing, (elapsed_ - rest) / travel);
    Transform& t = transform();
    t.setPosition(a + (b - a) * share);
    if (!faceAlongPath) return;
    const glm::vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    if (glm::length(d) < 1e-4f) return;
    const glm::quat want = glm::quatLookAtLH(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f));
    if (!placed_) {
        t.setRotation(want);
        placed_ = true;
        return;
    }
    const float keep = std::exp(-std::max(0.0f, usable(turnSharpness, 3.0f)) * dt);
    t.setRotation(glm::slerp(want, t.rotation(), keep));
}

}  // namespace platform

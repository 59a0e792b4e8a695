/*
 * Flies the object's children round it and beats their wings. The start records each child's
 * handle, its wings with their scene scales, and its seeded angle, pace and phase; each frame then
 * computes position, heading and wing span from these and the scaled time. Only the angle and the
 * clock carry over between frames, so changed speeds and sizes take effect at once without a
 * restart.
 */
#include "platform/decor/flock.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/decor/decor_random.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"

namespace platform {

namespace {
constexpr float kTau = 6.28318530717959f;
float usable(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void Flock::describe(ClassBuilder<Flock>& c) {
    c.name("Flock")
        .field<&Flock::radius>("radius")
        .field<&Flock::radiusWander>("radiusWander")
        .field<&Flock::heightWander>("heightWander")
        .field<&Flock::degreesPerSecond>("degreesPerSecond")
        .field<&Flock::spread>("spread")
        .field<&Flock::flapsPerSecond>("flapsPerSecond")
        .field<&Flock::flapDepth>("flapDepth")
        .field<&Flock::seed>("seed");
}

void Flock::onStarted() {
    birds_.clear();
    decor::Scatter scatter(static_cast<std::uint32_t>(seed));
    const std::size_t n = object().children().size();
    const float share = std::clamp(usable(spread, 0.3f), 0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        SceneObject* b = object().child(i);
        Bird bird;
        bird.bird = b->handle();
        // Dividing by n rather than n - 1 keeps a full circle from putting the last bird on the
        // first: four birds at spread 1 stand 90 degrees apart. The jitter adds up to 0.2 radians
        // either way.
        bird.angle = kTau * share * static_cast<float>(i) / static_cast<float>(n) + 0.2f * scatter.signedNext();
        // From 0.85 up to 1.15, so at 25 degrees per second the birds fly at about 21 to 29.
        bird.pace = 0.85f + 0.3f * scatter.next();
        bird.phase = kTau * scatter.next();
        int w = 0;
        for (SceneObject* part : b->children())
            if (w < 2 && part->name().starts_with("Wing")) {
                bird.wings[w] = part->handle();
                bird.wingScale[w] = part->transform().localScale();
                ++w;
            }
        birds_.push_back(bird);
    }
}

void Flock::frameStep() {
    const float dt = static_cast<float>(runtime().time().deltaTime);
    time_ += dt;
    const float r0 = usable(radius, 6.0f), dr = usable(radiusWander, 1.5f);
    const float dh = usable(heightWander, 1.0f);
    const float turn = usable(degreesPerSecond, 25.0f) * kTau / 360.0f;
    const float flap = usable(flapsPerSecond, 3.0f) * kTau;
    const float depth = std::clamp(usable(flapDepth, 0.6f), 0.0f, 1.0f);
    for (Bird& bird : birds_) {
        // Birds are held by handle and resolved each frame, so one that is gone is skipped and the
        // rest fly on.
        SceneObject* b = runtime().resolve(bird.bird);
        if (!b) continue;
        bird.angle = std::fmod(bird.angle + turn * bird.pace * dt, kTau);
        // One swing of the radius takes about 27 seconds (2 pi / 0.23). The height runs at 0.7 of
        // that rate, so the two drift apart and the path does not simply repeat each lap.
        const float wander = 0.23f * time_ + bird.phase;
        const float r = r0 + dr * std::sin(wander);
        const glm::vec3 at(r * std::cos(bird.angle), dh * std::sin(0.7f * wander + 1.3f),
                           r * std::sin(bird.angle));
        Transform& t = b->transform();
        t.setLocalPosition(at);
        // Along the circle: the tangent, the way the angle grows (or shrinks when turning back).
        const float way = turn >= 0.0f ? 1.0f : -1.0f;
        const glm::vec3 ahead(-std::sin(bird.angle) * way, 0.0f, std::cos(bird.angle) * way);
        // The LH form turns +Z towards ahead, which is level and of length one, so it cannot line
        // up with the up vector.
        t.setLocalRotation(glm::quatLookAtLH(ahead, glm::vec3(0.0f, 1.0f, 0.0f)));
        const float beat = 0.5f + 0.5f * std::sin(flap * time_ + bird.phase);
        for (int w = 0; w < 2; ++w)
            if (SceneObject* wing = runtime().resolve(bird.wings[w])) {
                // Starts from the scale recorded at the start, not the current one, or the
                // shrinking would pile up frame after frame. At depth 0.6 the span runs between 1
                // and 0.4 of it.
                glm::vec3 s = bird.wingScale[w];
                s.x *= 1.0f - depth * beat;
                wing->transform().setLocalScale(s);
            }
    }
}

}  // namespace platform

/*
 * Moves a fixed pool of child objects as particles, each drawn from its launch values and its age.
 * The first start gathers the children and restarts them all; later enablings only restart. A
 * restart goes to the followed object, reseeds the scatter, then launches and places each
 * particle. Each frame ages the living ones, relaunches or retires those past their lifetime, and
 * places the whole pool again.
 */
#include "platform/decor/particle_emitter.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"

namespace platform {

namespace {
float usable(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
glm::vec3 usable(glm::vec3 v) {
    return glm::vec3(usable(v.x, 0.0f), usable(v.y, 0.0f), usable(v.z, 0.0f));
}
}  // namespace

void ParticleEmitter::describe(ClassBuilder<ParticleEmitter>& c) {
    c.name("ParticleEmitter")
        .field<&ParticleEmitter::area>("area")
        .field<&ParticleEmitter::velocity>("velocity")
        .field<&ParticleEmitter::spread>("spread")
        .field<&ParticleEmitter::gravity>("gravity")
        .field<&ParticleEmitter::lifetime>("lifetime")
        .field<&ParticleEmitter::repeat>("repeat")
        .field<&ParticleEmitter::shrink>("shrink")
        .field<&ParticleEmitter::spinDegrees>("spinDegrees")
        .field<&ParticleEmitter::followTag>("followTag")
        .field<&ParticleEmitter::followOffset>("followOffset")
        .field<&ParticleEmitter::keepFollowing>("keepFollowing")
        .field<&ParticleEmitter::seed>("seed");
}

void ParticleEmitter::gather() {
    if (gathered_) return;
    gathered_ = true;
    const std::size_t n = object().children().size();
    particles_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const SceneObject* o = object().child(i);
        Particle p;
        p.object = o->handle();
        // The scale must be taken before the first place call, which may overwrite it with a
        // shrunken or zero one.
        p.scale = o->transform().localScale();
        particles_.push_back(p);
    }
}

void ParticleEmitter::launch(Particle& p, float age) {
    const glm::vec3 box = usable(area), fan = usable(spread);
    // Half the box either way from the origin: an area of 2 on an axis gives starts from -1 to 1.
    p.start = 0.5f * box * glm::vec3(scatter_.signedNext(), scatter_.signedNext(), scatter_.signedNext());
    p.speed = usable(velocity) +
              fan * glm::vec3(scatter_.signedNext(), scatter_.signedNext(), scatter_.signedNext());
    const glm::vec3 axis(scatter_.signedNext(), scatter_.signedNext(), scatter_.signedNext());
    // A draw this close to zero has no usable direction, and normalizing a zero vector would give
    // NaN, so such a particle turns about the vertical.
    p.axis = glm::length(axis) > 1e-3f ? glm::normalize(axis) : glm::vec3(0.0f, 1.0f, 0.0f);
    p.age = age;
    p.alive = true;
}

void ParticleEmitter::place(Particle& p) {
    SceneObject* o = runtime().resolve(p.object);
    if (!o) return;
    Transform& t = o->transform();
    if (!p.alive) {
        t.setLocalScale(glm::vec3(0.0f));
        return;
    }
    const float g = usable(gravity, 9.81f);
    // Computed from the age alone instead of adding up steps, so the path does not depend on the
    // frame rate. Thrown up at 5 with gravity 9.81, a particle is 5 - 4.905 = 0.095 above its
    // start after one second.
    t.setLocalPosition(p.start + p.speed * p.age - glm::vec3(0.0f, 0.5f * g * p.age * p.age, 0.0f));
    // The floor keeps a zero or negative lifetime from dividing by zero here; restart and
    // frameStep use the same value, so ages and shrinking agree.
    const float life = std::max(0.01f, usable(lifetime, 1.5f));
    t.setLocalScale(shrink ? p.scale * std::max(0.0f, 1.0f - p.age / life) : p.scale);
    const float spin = usable(spinDegrees, 0.0f);
    // Without spin the rotation is left as the scene gave it.
    if (spin != 0.0f) t.setLocalRotation(glm::angleAxis(glm::radians(spin * p.age), p.axis));
}

void ParticleEmitter::follow() {
    if (followTag.empty()) return;
    // The target is kept while it stays active with the tag: a lookup walks the whole scene.
    SceneObject* target = runtime().resolve(target_);
    if (!target || !target->activeInHierarchy() || target->pendingDestroy() || target->tag() != followTag) {
        target = runtime().findActiveWithTag(followTag);
        // Following itself would add followOffset to its own position at each call and carry the
        // object away.
        if (target == &object()) target = nullptr;
        target_ = target ? target->handle() : ObjectHandle{};
    }
    // With no target the object stays where it is.
    if (target) transform().setPosition(target->transform().position() + usable(followOffset));
}

void ParticleEmitter::onStarted() {
    // The first enabling came before the start: only now does every particle of the file exist.
    gather();
    restart();
}

void ParticleEmitter::onEnabled() {
    // Before the gathering there is nothing to launch; onStarted does the first restart instead.
    if (gathered_) restart();
}

void ParticleEmitter::restart() {
    follow();
    // Reseeding here begins the same random sequence at each enabling, not just at each run.
    scatter_ = decor::Scatter(static_cast<std::uint32_t>(seed));
    const float life = std::max(0.01f, usable(lifetime, 1.5f));
    for (Particle& p : particles_) {
        launch(p, repeat ? life * scatter_.next() : 0.0f);
        place(p);
    }
}

void ParticleEmitter::frameStep() {
    if (keepFollowing) follow();
    const float dt = static_cast<float>(runtime().time().deltaTime);
    const float life = std::max(0.01f, usable(lifetime, 1.5f));
    for (Particle& p : particles_) {
        if (p.alive) {
            p.age += dt;
            if (p.age >= life) {
                // The time past the end carries into the next life: with a lifetime of 1.5, an age
                // of 1.6 starts again at 0.1. The remainder also copes with a frame longer than a
                // whole life.
                if (repeat)
                    launch(p, std::fmod(p.age - life, life));
                else
                    p.alive = false;
            }
        }
        // Called for dead particles as well, which is what hides one in the very frame it expires.
        place(p);
    }
}

}  // namespace platform

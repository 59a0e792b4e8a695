/*
 * Registers the component with its runtime's physics world while enabled and buffers velocity
 * changes. Setters write only pending values, which the world copies to the library's body just
 * before the next step or ray cast. Getters prefer those pending values, so a velocity reads back
 * at once, even before the body exists.
 */
#include "platform/physics/physics_rigid_body.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_world.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    c.name("RigidBody")
        .needs(ClassNeed::component({"BoxCollider"}).below())
        .field<&RigidBody::mass_>("mass")
        .field<&RigidBody::isKinematic_>("isKinematic")
        .field<&RigidBody::friction_>("friction")
        .field<&RigidBody::restitution_>("restitution");
}

RigidBody::~RigidBody() {
    // A world that ended first (its runtime is ending) has already let go of us.
    if (world_) world_->removeBody(*this);
}

void RigidBody::onEnabled() { PhysicsWorld::of(runtime()).addBody(*this); }

// removeBody clears world_, so the destructor does not unregister a second time.
void RigidBody::onDisabled() {
    if (world_) world_->removeBody(*this);
}

btRigidBody* RigidBody::bulletBody() const { return world_ ? world_->bulletBodyOf(*this) : nullptr; }

glm::vec3 RigidBody::velocity() const {
    if (isKinematic_) return glm::vec3(0.0f);
    if (hasPendingVelocity_) return pendingVelocity_;
    const btRigidBody* b = bulletBody();
    if (!b) return glm::vec3(0.0f);
    const btVector3& v = b->getLinearVelocity();
    return {float(v.x()), float(v.y()), float(v.z())};
}

glm::vec3 RigidBody::angularVelocity() const {
    if (isKinematic_) return glm::vec3(0.0f);
    if (hasPendingVelocity_) return pendingAngular_;
    const btRigidBody* b = bulletBody();
    if (!b) return glm::vec3(0.0f);
    const btVector3& v = b->getAngularVelocity();
    return {float(v.x()), float(v.y()), float(v.z())};
}

void RigidBody::setVelocity(glm::vec3 metresPerSecond) {
    // One NaN or infinite component makes the sum non-finite, so a single test rejects the whole
    // vector.
    if (isKinematic_ || !std::isfinite(metresPerSecond.x + metresPerSecond.y + metresPerSecond.z)) return;
    // The world applies both velocities together, so the spin is captured first: a body turning at
    // 2 rad/s still does after setVelocity({3, 0, 0}). This must precede raising the flag, or
    // angularVelocity() would return the stale pendingAngular_.
    if (!hasPendingVelocity_) pendingAngular_ = angularVelocity();
    pendingVelocity_ = metresPerSecond;
    hasPendingVelocity_ = true;
}

void RigidBody::setAngularVelocity(glm::vec3 radiansPerSecond) {
    if (isKinematic_ || !std::isfinite(radiansPerSecond.x + radiansPerSecond.y + radiansPerSecond.z)) return;
    if (!hasPendingVelocity_) pendingVelocity_ = velocity();
    pendingAngular_ = radiansPerSecond;
    hasPendingVelocity_ = true;
}

}  // namespace platform

/*
 * Enters colliders in their runtime's physics world while they are enabled and finds the rigid
 * body they belong to. Setters store the value unchecked and then call settingsChanged(), which
 * only raises a counter shared by the whole runtime.
 */
#include "platform/physics/physics_collider.hpp"

#include "platform/physics/physics_rigid_body.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/internal/runtime_internals.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

Collider::~Collider() {
    // A world that ended first (its runtime is ending) has already let go of us.
    if (world_) world_->removeCollider(*this);
}

void Collider::onEnabled() { PhysicsWorld::of(runtime()).addCollider(*this); }

void Collider::onDisabled() {
    if (world_) world_->removeCollider(*this);
}

void Collider::settingsChanged() { internals(runtime()).colliderSettingsChanged(); }

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    settingsChanged();
}

void BoxCollider::setSize(glm::vec3 size) {
    size_ = size;
    settingsChanged();
}

void BoxCollider::setCenter(glm::vec3 center) {
    center_ = center;
    settingsChanged();
}

// Searches from the collider's own object up through its parents, so the nearest body wins. A
// disabled body is passed over and the search goes on above it; null means no enabled body was
// found.
RigidBody* Collider::attachedRigidBody() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.name("BoxCollider")
        .field<&BoxCollider::size_>("size")
        .field<&BoxCollider::center_>("center")
        .inherit<Collider>();
}

}  // namespace platform

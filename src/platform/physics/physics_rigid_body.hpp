#pragma once
// A rigid body: its object moves under physics. Its shape is made of the box colliders on its
// object and on children that carry no rigid body of their own, rebuilt whenever one of them
// changes.
//
// Pose: moving the object's transform by code places the body there (a dynamic body then starts
// from rest); after each step a dynamic body writes its pose back to its transform. A kinematic
// body is held where it is: gravity and contacts do not move it, only code does. Switching
// between the two keeps the body where it is; a released body moves on from rest.

#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"

class btRigidBody;

namespace platform {

class PhysicsWorld;

class RigidBody final : public Component {
public:
    ~RigidBody() override;
    static void describe(ClassBuilder<RigidBody>& c);

    /// Kilograms; values at or below zero are taken as 1 kg when the body is built.
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float kg) { mass_ = kg; }
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic) { isKinematic_ = kinematic; }
    /// Sliding friction of the body's surfaces, 0 (ice) and up; a contact takes the product of
    /// both sides' values (a static collider counts 0.5), so two bodies of 0.5 grip at 0.25:
    /// a load slides once the bed under it speeds up, slows down or turns by more than
    /// that times 9.81 m/s². Values that are not numbers or below 0 count as 0.5.
    [[nodiscard]] float friction() const { return friction_; }
    void setFriction(float coefficient) { friction_ = coefficient; }
    /// Bounciness, 0 (none) to 1; a contact takes the product of both sides' values (a static
    /// collider counts 0). Values outside 0..1 are taken as the nearest bound, not numbers as 0.
    [[nodiscard]] float restitution() const { return restitution_; }
    void setRestitution(float bounce) { restitution_ = bounce; }

    /// Linear velocity, world, m/s. Zero for a kinematic body.
    [[nodiscard]] glm::vec3 velocity() const;
    /// Sets the linear velocity of a dynamic body (ignored while kinematic).
    void setVelocity(glm::vec3 metresPerSecond);
    /// Angular velocity, world, radians per second.
    [[nodiscard]] glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 radiansPerSecond);

    /// The body inside the physics library, for the vehicle package; nullptr while the
    /// component is not enabled. Owned by the physics world; do not keep it across frames.
    [[nodiscard]] btRigidBody* bulletBody() const;

    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    bool isKinematic_ = false;
    float friction_ = 0.5f;
    float restitution_ = 0.0f;
    glm::vec3 pendingVelocity_{0.0f};  ///< m/s
    glm::vec3 pendingAngular_{0.0f};
    bool hasPendingVelocity_ = false;  ///< set by the setters, applied before the next step
    PhysicsWorld* world_ = nullptr;  ///< set while registered with the world of its runtime
};

}  // namespace platform

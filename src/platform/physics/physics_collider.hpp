#pragma once
// Colliders: the shapes physics sees. A collider belongs to the nearest enabled rigid body on its
// own object or a parent; with none it is static. A trigger reports entries and pushes nothing.
// A disabled collider, or one on an inactive object, touches nothing.
//
// Property changes (size, centre, trigger flag, the object's scale) take effect at the next
// physics step or ray cast, whether they come through the setters or from a scene file.

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/scene/component_class.hpp"

namespace platform {

class RigidBody;
class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    /// Each setter counts in the runtime's Runtime::colliderSettingsChanges, so physics can tell
    /// that no setting changed without looking at each collider.
    void setTrigger(bool trigger);
    /// The rigid body this collider moves with, or nullptr for a static collider.
    [[nodiscard]] RigidBody* attachedRigidBody() const;

    void onEnabled() override;
    void onDisabled() override;

    template <class T>
    static void describeMembers(ClassBuilder<T>& c) {
        c.template field<&Collider::isTrigger_>("isTrigger");
    }

protected:
    bool isTrigger_ = false;
    void settingsChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  ///< set while registered with the world of its runtime
};

/// A box, `size` metres along the object's local axes (scaled by the object's world scale),
/// centred at `center` in local coordinates.
class BoxCollider final : public Collider {
public:
    static void describe(ClassBuilder<BoxCollider>& c);

    [[nodiscard]] glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 size);
    [[nodiscard]] glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 center);

private:
    friend class PhysicsWorld;
    glm::vec3 size_{1.0f};    ///< metres, local axes
    glm::vec3 center_{0.0f};  ///< metres, local coordinates
};

/// What a collision notice tells one side about the other. The pointers are valid during the
/// notice; keep handles (ObjectRef, ComponentRef) beyond it.
struct Collision {
    /// The other body's object: the object carrying the other rigid body, or the other
    /// collider's own object when that collider is static.
    SceneObject* object = nullptr;
    Collider* collider = nullptr;    ///< the other collider
    RigidBody* rigidBody = nullptr;  ///< the other rigid body; nullptr for a static collider
    glm::vec3 point{0.0f};           ///< a contact point, world coordinates (metres)
    /// Velocity of the other side relative to this one at the contact, m/s.
    glm::vec3 relativeVelocity{0.0f};

    [[nodiscard]] SceneObject& otherObject() const { return *object; }
};

}  // namespace platform

#pragma once
// The physics world of a runtime, over Bullet. A module of its runtime serving the physics slot
// of the frame (stage 3): made with the runtime once registered for that stage, else on first use
// by runtime.module<PhysicsWorld>() (or PhysicsWorld::of / physicsOf). It ends with its runtime, before the runtime's objects:
// the components it still holds are told so, and their own ends then do nothing.
//
// Each frame it runs fixed steps of 1/60 s of scaled time (none while the time scale is 0, at
// most kMaxStepsPerFrame per frame), then delivers the notices the steps produced:
//   trigger entered  to the components of both sides, the trigger's side first: the trigger's
//                    object and the other collider's object (and each side's rigid-body object
//                    when that is another object), each told the other collider. A rigid
//                    body enters a trigger once, when the first of its solid colliders (on its
//                    own object or on children) starts touching it, and again only after the
//                    last has left: the notice names the entering collider with the lowest
//                    serial, and goes to that collider's object and to the body's object, so a
//                    handler on a vehicle's root hears of its body and cab colliders entering;
//   collision entered  to the components of each side's body object, each told about the other
//                    body; only between solid colliders, one of them on a dynamic body.
// A pair reports once when it starts touching; it reports again only after it has come apart.
// Only enabled components on active objects are told. Notices whose colliders or bodies are gone
// (or being destroyed) by delivery time are dropped; pairs are delivered in a stable order. Only pairs with a rigid body on
// at least one side are tested: two static colliders never report each other.
//
// Before every step and every ray cast the world catches up with the scene: colliders and bodies
// enabled or disabled, changed sizes and flags, and transforms moved by code.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.hpp"
#include "platform/scene/runtime.hpp"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace platform {

class Collider;
class BoxCollider;
class RigidBody;

/// A half-line: `direction` is of unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

struct RaycastHit {
    Collider* collider = nullptr;    ///< never null in a hit
    RigidBody* rigidBody = nullptr;  ///< the collider's body; nullptr for a static collider
    glm::vec3 point{0.0f};           ///< world, metres
    glm::vec3 normal{0.0f};          ///< world, unit length
    float distance = 0.0f;           ///< metres from the ray's origin

    [[nodiscard]] SceneObject& object() const;  ///< the hit collider's own object
};

enum class TriggerQuery {
    Ignore,   ///< the default selection: triggers are not hit
    Collide,  ///< triggers are hit like solid colliders
};

/// Registers RigidBody, BoxCollider and Camera for scene files (once; later calls do nothing).
void registerPhysicsClasses();

class PhysicsWorld final : public FrameStage, public RuntimeModule {
public:
    static constexpr Stage kStage = Stage::Physics;
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 8;

    /// The world of `runtime`, made and plugged into the frame on first use.
    [[nodiscard]] static PhysicsWorld& of(Runtime& runtime) { return runtime.module<PhysicsWorld>(); }
    /// The world of `runtime` if it has one (none while the runtime is ending).
    [[nodiscard]] static PhysicsWorld* find(const Runtime& runtime) { return runtime.findModule<PhysicsWorld>(); }

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics stage of the frame: steps, then notices.
    void run(Runtime& runtime) override;

    /// The nearest collider along the ray within `maxDistance` metres. A zero direction or a
    /// distance that is not positive hits nothing.
    [[nodiscard]] std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                    TriggerQuery triggers = TriggerQuery::Ignore);
    [[nodiscard]] std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance,
                                                    TriggerQuery triggers = TriggerQuery::Ignore) {
        return raycast(ray.origin, ray.direction, maxDistance, triggers);
    }

    [[nodiscard]] glm::vec3 gravity() const { return gravity_; }
    void setGravity(glm::vec3 metresPerSecondSquared);

    /// Brings the library's world up to date with the scene now (the stage and ray casts do this
    /// themselves; the vehicle package calls it before reading bodies it has just set up).
    void synchronize();
    /// The library's world, for the vehicle package (actions, constraints). Owned here.
    [[nodiscard]] btDiscreteDynamicsWorld& bulletWorld();

    // Registration, called by the components' enable and disable notices and destructors.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    [[nodiscard]] btRigidBody* bulletBodyOf(const RigidBody& body) const;

    struct Bullet;
    struct BodyEntry;
    struct ColliderEntry;
    struct PairRecord;
    struct Notice;

private:
    void tearDown();
    void rebuild();
    void buildBody(BodyEntry& body);
    void buildCollider(ColliderEntry& entry);
    void applyBodySettings(BodyEntry& body);
    void applySurface(BodyEntry& body);
    void syncPoses();
    void step();
    void writeBack();
    void collectPairs();
    void deliverNotices();
    void deliverTo(SceneObject* receiver, SceneObject* skip, Collider& other);
    void deliverCollision(SceneObject* receiver, const Collision& collision);
    [[nodiscard]] BodyEntry* findBody(const RigidBody& body) const;
    [[nodiscard]] BodyEntry* ownerOf(const Collider& collider) const;

    Runtime& runtime_;
    std::unique_ptr<Bullet> bullet_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    double accumulator_ = 0.0;  ///< scaled seconds not yet stepped
    std::uint64_t seenWatchedChanges_ = ~std::uint64_t{0};  ///< runtime_.watchedTransformChanges() last seen
    std::uint64_t seenSettingsChanges_ = ~std::uint64_t{0};
    std::uint64_t seenHierarchyChanges_ = ~std::uint64_t{0};
    bool built_ = false;        ///< the library's world holds every entry
    std::uint32_t nextSerial_ = 1;
    std::vector<PairRecord> touching_;  ///< pairs touching after the last step, sorted by key
    std::vector<PairRecord> current_;
    std::vector<Notice> notices_;
    std::vector<ComponentHandle> receivers_;
};

/// The physics world of `runtime` (made on first use).
[[nodiscard]] inline PhysicsWorld& physicsOf(Runtime& runtime) { return PhysicsWorld::of(runtime); }

}  // namespace platform

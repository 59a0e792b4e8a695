// Physics world: class registration · the library's objects and the pair filter · entries ·
// registration · building · catching up with the scene · stepping and touching pairs · notices ·
// ray casts.
//
// Ownership: the world owns every library object (bodies, shapes, collision objects). Components
// register while they are enabled; the world keeps a plain pointer to each registered component
// and forgets it when the component is disabled or destroyed. Notices hold handles.

#include "platform/physics/physics_world.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.hpp"
#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/camera.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"

namespace platform {

namespace {

using namespace bullet;  // vector conversions, finite(), kPoseSlack

/// userIndex of the library's collision objects that belong to this world.
enum ObjectKind : int { kForeign = 0, kBodyObject = 1, kColliderObject = 2 };

/// The mass a body is built with: kilograms, 1 kg for values that are not positive numbers.
float usableMass(float kg) { return std::isfinite(kg) && kg > 0 ? kg : 1.0f; }
/// The friction a body is built with: 0.5 for values that are not numbers or below 0.
float usableFriction(float f) { return std::isfinite(f) && f >= 0 ? f : 0.5f; }
/// The restitution a body is built with: within 0..1, 0 for values that are not numbers.
float usableRestitution(float r) { return std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f; }

bool near(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseSlack * kPoseSlack) return false;
    return std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0) < kPoseSlack;
}

}  // namespace

// Class registration -------------------------------------------------------------------------

void registerPhysicsClasses() {
    ClassRegistry& r = ClassRegistry::global();
    (void)r.infoOf<RigidBody>();
    (void)r.infoOf<BoxCollider>();
    (void)r.infoOf<Camera>();
}

// The library's objects ----------------------------------------------------------------------

namespace {

/// What the pair filter knows about one collision object.
struct Side {
    const void* body = nullptr;  ///< the rigid body it moves with; nullptr when static
    bool trigger = false;
    bool dynamic = false;
};

}  // namespace

struct PhysicsWorld::BodyEntry {
    RigidBody* component = nullptr;
    /// Names the body in trigger pairs, from the colliders' counter, while it is registered.
    std::uint32_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderEntry*> solids;  ///< children of `compound`, in its order
    bool inWorld = false;
    bool kinematic = false;  ///< as applied to the library's body
    float mass = 1.0f;       ///< as applied
    float friction = -1.0f;  ///< as applied; negative until first applied
    float restitution = -1.0f;
    bool posed = false;      ///< lastPosition/lastRotation hold a pose
    glm::vec3 lastPosition{0.0f};  ///< transform pose last placed or written back
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PhysicsWorld::ColliderEntry {
    Collider* component = nullptr;
    std::uint32_t serial = 0;  ///< names the collider in touching pairs, for as long as it is registered
    BodyEntry* owner = nullptr;
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;  ///< its own object: static, or a trigger
    bool inWorld = false;
    // As applied when last built.
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    glm::vec3 scale{1.0f};
    bool trigger = false;
    btTransform offset = btTransform::getIdentity();  ///< shape frame in its owner's body frame
    btTransform placed = btTransform::getIdentity();  ///< shape frame in the world (static ones)
    /// The collider transform's world version when its pose was last compared: an unchanged
    /// version means it has not moved, and its pose is not computed again.
    std::uint32_t seenWorldVersion = 0;
    std::uint32_t ownerWorldVersion = 0;  ///< the same for its body's transform
    bool poseSeen = false;
};

struct PhysicsWorld::PairRecord {
    /// Two solid colliders: both serials, the lower in the high half. A trigger and what entered
    /// it: the trigger's serial high, and low the body the other collider moves with (or that
    /// collider when static or a trigger itself), so a body meets a trigger once however many of
    /// its colliders touch it.
    std::uint64_t key = 0;
    std::uint32_t order = 0;  ///< among records of one key, the lowest is kept: the collider named
    ColliderEntry* a = nullptr;  ///< valid during the step that found it only
    ColliderEntry* b = nullptr;
    btVector3 point{0, 0, 0};
    friend bool operator<(const PairRecord& x, const PairRecord& y) { return x.key < y.key; }
};

struct PhysicsWorld::Notice {
    bool trigger = false;
    bool triggerIsB = false;  ///< only B is a trigger: B's side is told first
    ComponentHandle colliderA, colliderB;
    ComponentHandle bodyA, bodyB;  ///< null handle on a static side
    glm::vec3 point{0.0f};
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};  ///< of each side at the contact point, m/s
};

namespace {

Side sideOf(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == kBodyObject) {
        s.body = o->getUserPointer();
        s.dynamic = !o->isStaticOrKinematicObject();
    } else {
        const auto* e = static_cast<const PhysicsWorld::ColliderEntry*>(o->getUserPointer());
        s.body = e->owner;
        s.trigger = e->trigger;
    }
    return s;
}

/// Only pairs that can report something reach the narrow phase: a rigid body on at least one
/// side (not the same body twice), and for two solid colliders a dynamic body on one side.
/// Unlike the library's default, this keeps kinematic and trigger pairs with static colliders.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex() == kForeign || b->getUserIndex() == kForeign)
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        const Side sa = sideOf(a), sb = sideOf(b);
        if (!sa.body && !sb.body) return false;
        if (sa.body == sb.body) return false;
        if (sa.trigger || sb.trigger) return true;
        return sa.dynamic || sb.dynamic;
    }
};

}  // namespace

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    btEmptyShape empty;  ///< the shape of a body with no collider

    Bullet() { broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter); }
};

// Entries ------------------------------------------------------------------------------------

// The library's objects are made once its heap is the recycling one.
PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), bullet_((bullet::useRecyclingMemory(), std::make_unique<Bullet>())) {
    bullet_->world.setGravity(toBt(gravity_));
    touching_.reserve(256);
    current_.reserve(256);
    notices_.reserve(64);
    receivers_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    tearDown();
    for (auto& b : bodies_) b->component->world_ = nullptr;
    for (auto& c : colliders_) c->component->world_ = nullptr;
    colliders_.clear();
    bodies_.clear();
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return bullet_->world; }

void PhysicsWorld::setGravity(glm::vec3 g) {
    if (!finite(g)) return;
    gravity_ = g;
    bullet_->world.setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b->inWorld && !b->kinematic) b->body->setGravity(toBt(g));
}

PhysicsWorld::BodyEntry* PhysicsWorld::findBody(const RigidBody& body) const {
    for (const auto& b : bodies_)
        if (b->component == &body) return b.get();
    return nullptr;
}

btRigidBody* PhysicsWorld::bulletBodyOf(const RigidBody& body) const {
    BodyEntry* b = findBody(body);
    return b ? b->body.get() : nullptr;
}

PhysicsWorld::BodyEntry* PhysicsWorld::ownerOf(const Collider& collider) const {
    for (SceneObject* o = &collider.object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->isActiveAndEnabled())
                if (BodyEntry* e = findBody(*rb)) return e;
    return nullptr;
}

// Registration -------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& collider) {
    for (const auto& c : colliders_)
        if (c->component == &collider) return;
    auto e = std::make_unique<ColliderEntry>();
    e->component = &collider;
    e->serial = nextSerial_++;
    colliders_.push_back(std::move(e));
    collider.world_ = this;
    tearDown();
}

void PhysicsWorld::removeCollider(Collider& collider) {
    collider.world_ = nullptr;
    auto it = std::find_if(colliders_.begin(), colliders_.end(),
                           [&](const auto& c) { return c->component == &collider; });
    if (it == colliders_.end()) return;
    tearDown();
    colliders_.erase(it);
}

void PhysicsWorld::addBody(RigidBody& rb) {
    if (findBody(rb)) return;
    auto e = std::make_unique<BodyEntry>();
    e->component = &rb;
    e->serial = nextSerial_++;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &bullet_->empty);
    e->body = std::make_unique<btRigidBody>(info);
    e->body->setUserIndex(kBodyObject);
    e->body->setUserPointer(e.get());
    e->kinematic = true;  // forces the first applyBodySettings to set everything
    e->mass = -1.0f;
    bodies_.push_back(std::move(e));
    rb.world_ = this;
    tearDown();
}

void PhysicsWorld::removeBody(RigidBody& rb) {
    rb.world_ = nullptr;
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b->component == &rb; });
    if (it == bodies_.end()) return;
    tearDown();
    bodies_.erase(it);
}

// Building -----------------------------------------------------------------------------------

void PhysicsWorld::tearDown() {
    if (!built_) return;
    btDiscreteDynamicsWorld& w = bullet_->world;
    for (auto& c : colliders_) {
        if (c->inWorld) w.removeCollisionObject(c->object.get());
        c->inWorld = false;
        c->owner = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) w.removeRigidBody(b->body.get());
        b->inWorld = false;
        b->solids.clear();
    }
    built_ = false;
}

void PhysicsWorld::rebuild() {
    if (built_) return;
    // Parents before children: a body written back after a body below it would drag the child's
    // transform off the pose physics has for it. Insertion sort, stable and without allocating.
    const auto depthOf = [](const BodyEntry& b) {
        int depth = 0;
        for (const SceneObject* o = b.component->object().parent(); o; o = o->parent()) ++depth;
        return depth;
    };
    for (std::size_t i = 1; i < bodies_.size(); ++i)
        for (std::size_t j = i; j > 0 && depthOf(*bodies_[j - 1]) > depthOf(*bodies_[j]); --j)
            std::swap(bodies_[j - 1], bodies_[j]);
    for (auto& c : colliders_) c->owner = ownerOf(*c->component);
    // Shapes first: a body's compound is made of its solid colliders' boxes.
    for (auto& c : colliders_) buildCollider(*c);
    for (auto& b : bodies_) buildBody(*b);
    btDiscreteDynamicsWorld& w = bullet_->world;
    for (auto& c : colliders_)
        if (c->object) {
            w.addCollisionObject(c->object.get());
            c->inWorld = true;
        }
    built_ = true;
}

void PhysicsWorld::buildCollider(ColliderEntry& e) {
    auto* box = static_cast<BoxCollider*>(e.component);
    box->transform().setWatched(true);
    const Transform& t = box->transform();
    e.size = box->size_;
    e.center = box->center_;
    e.trigger = box->isTrigger_;
    e.scale = t.lossyScale();
    const glm::vec3 half = glm::max(glm::abs(e.size * e.scale) * 0.5f, glm::vec3(1e-4f));
    e.shape = std::make_unique<btBoxShape>(toBt(half));
    // A box's margin sits inside its extents; keep it below half the thinnest side.
    e.shape->setMargin(std::min<btScalar>(0.04, std::min({half.x, half.y, half.z}) * 0.5));
    const glm::quat rot = t.rotation();
    const glm::vec3 centreWorld = t.position() + rot * (e.center * e.scale);
    e.placed = btTransform(toBt(rot), toBt(centreWorld));
    if (e.owner) {
        const Transform& bt = e.owner->component->transform();
        const btTransform bodyFrame(toBt(bt.rotation()), toBt(bt.position()));
        e.offset = bodyFrame.inverse() * e.placed;
    }
    e.object.reset();
    if (e.owner && !e.trigger) return;  // a child of its body's compound
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    e.object->setUserIndex(kColliderObject);
    e.object->setUserPointer(&e);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (e.owner) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    // Triggers stay awake so that a body resting inside one keeps being seen there.
    if (e.trigger) e.object->setActivationState(DISABLE_DEACTIVATION);
    e.object->setWorldTransform(e.owner ? e.owner->body->getWorldTransform() * e.offset : e.placed);
}

void PhysicsWorld::buildBody(BodyEntry& b) {
    b.component->transform().setWatched(true);
    const Transform& t = b.component->transform();
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    btRigidBody& body = *b.body;
    const bool moved = !b.posed || p != b.lastPosition || r != b.lastRotation;
    b.solids.clear();
    for (auto& c : colliders_)
        if (c->owner == &b && !c->trigger) b.solids.push_back(c.get());
    if (b.solids.empty()) {
        body.setCollisionShape(&bullet_->empty);
        b.compound.reset();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderEntry* c : b.solids) compound->addChildShape(c->offset, c->shape.get());
        body.setCollisionShape(compound.get());
        b.compound = std::move(compound);
    }
    const btTransform frame(toBt(r), toBt(p));
    body.setWorldTransform(frame);
    body.setInterpolationWorldTransform(frame);
    if (moved) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.lastPosition = p;
    b.lastRotation = r;
    b.posed = true;
    b.mass = -1.0f;  // the new shape needs new inertia
    applyBodySettings(b);
    bullet_->world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    // Triggers attached to this body follow it.
    for (auto& c : colliders_)
        if (c->owner == &b && c->object) c->object->setWorldTransform(frame * c->offset);
}

void PhysicsWorld::applyBodySettings(BodyEntry& b) {
    RigidBody& rb = *b.component;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic_;
    const float mass = usableMass(rb.mass_);
    const bool wasKinematic = b.kinematic;
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.compound) b.compound->calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        body.setGravity(toBt(gravity_));
        if (wasKinematic) {  // released: moves on from rest
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    b.kinematic = kinematic;
    b.mass = mass;
    applySurface(b);
}

void PhysicsWorld::applySurface(BodyEntry& b) {
    const RigidBody& rb = *b.component;
    b.friction = usableFriction(rb.friction_);
    b.restitution = usableRestitution(rb.restitution_);
    b.body->setFriction(b.friction);
    b.body->setRestitution(b.restitution);
}

// Catching up with the scene -----------------------------------------------------------------

void PhysicsWorld::synchronize() {
    rebuild();
    syncPoses();
}

void PhysicsWorld::syncPoses() {
    btDiscreteDynamicsWorld& w = bullet_->world;
    // Nothing physics follows was moved by code, and no collider setting changed: the only
    // work left is what bodies carry along and flags set on them.
    // A collider or body moved under another parent may belong to another body now.
    if (runtime_.hierarchyChanges() != seenHierarchyChanges_) {
        seenHierarchyChanges_ = runtime_.hierarchyChanges();
        tearDown();
        rebuild();
    }
    const bool anyMoved = runtime_.watchedTransformChanges() != seenWatchedChanges_;
    const bool anySettings = runtime_.colliderSettingsChanges() != seenSettingsChanges_;
    // Collider properties first: a change rebuilds everything, bodies included.
    for (auto& c : colliders_) {
        if (!anyMoved && !anySettings) break;
        auto* box = static_cast<BoxCollider*>(c->component);
        const Transform& t = box->transform();
        bool changed = box->size_ != c->size || box->center_ != c->center || box->isTrigger_ != c->trigger;
        const bool moved = !c->poseSeen || t.worldVersion() != c->seenWorldVersion ||
                           (c->owner && c->owner->component->transform().worldVersion() != c->ownerWorldVersion);
        if (!changed && !moved) continue;
        if (!changed) {
            const glm::vec3 s = t.lossyScale();
            changed = glm::any(glm::greaterThan(glm::abs(s - c->scale), glm::vec3(kPoseSlack)));
        }
        if (!changed && c->owner) {
            // A child collider moved against its body by code: its place in the compound changes.
            const Transform& bt = c->owner->component->transform();
            const btTransform bodyFrame(toBt(bt.rotation()), toBt(bt.position()));
            const btTransform placed(toBt(t.rotation()), toBt(t.position() + t.rotation() * (c->center * c->scale)));
            changed = !near(bodyFrame.inverse() * placed, c->offset);
        }
        if (changed) {
            tearDown();
            rebuild();
            break;
        }
    }
    for (auto& bp : bodies_) {
        BodyEntry& b = *bp;
        RigidBody& rb = *b.component;
        btRigidBody& body = *b.body;
        if (rb.isKinematic_ != b.kinematic || usableMass(rb.mass_) != b.mass) {
            w.removeRigidBody(&body);
            applyBodySettings(b);
            w.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        if (usableFriction(rb.friction_) != b.friction || usableRestitution(rb.restitution_) != b.restitution) {
            applySurface(b);
            body.activate(true);
        }
        const Transform& t = rb.transform();
        const glm::vec3 p = anyMoved ? t.position() : b.lastPosition;
        const glm::quat r = anyMoved ? t.rotation() : b.lastRotation;
        if (p != b.lastPosition || r != b.lastRotation) {
            // Moved by code: placed there; a dynamic body starts again from rest.
            const btTransform frame(toBt(r), toBt(p));
            body.setWorldTransform(frame);
            body.setInterpolationWorldTransform(frame);
            if (!b.kinematic) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.activate(true);
            }
            w.updateSingleAabb(&body);
            b.lastPosition = p;
            b.lastRotation = r;
        }
        if (rb.hasPendingVelocity_) {
            rb.hasPendingVelocity_ = false;
            if (!b.kinematic) {
                body.setLinearVelocity(toBt(rb.pendingVelocity_));
                body.setAngularVelocity(toBt(rb.pendingAngular_));
                body.activate(true);
            }
        }
    }
    bool staticMoved = false;
    for (auto& c : colliders_) {
        if (!c->object) continue;
        btTransform placed;
        if (c->owner) {
            placed = c->owner->body->getWorldTransform() * c->offset;
        } else {
            const Transform& t = c->component->transform();
            if (!anyMoved && c->poseSeen) continue;
            if (c->poseSeen && t.worldVersion() == c->seenWorldVersion) continue;  // not moved
            const glm::quat rot = t.rotation();
            placed = btTransform(toBt(rot), toBt(t.position() + rot * (c->center * c->scale)));
            if (!c->poseSeen) {
                c->seenWorldVersion = t.worldVersion();
                c->poseSeen = true;
            }
            if (placed == c->placed) continue;
            c->placed = placed;
            staticMoved = true;
        }
        c->object->setWorldTransform(placed);
        w.updateSingleAabb(c->object.get());
    }
    // A body asleep on a collider that has moved away would otherwise hang in the air.
    if (staticMoved)
        for (auto& b : bodies_)
            if (b->inWorld && !b->kinematic) b->body->activate(true);
    if (anyMoved || anySettings)
        for (auto& c : colliders_) {
            c->seenWorldVersion = c->component->transform().worldVersion();
            if (c->owner) c->ownerWorldVersion = c->owner->component->transform().worldVersion();
            c->poseSeen = true;
        }
    seenWatchedChanges_ = runtime_.watchedTransformChanges();
    seenSettingsChanges_ = runtime_.colliderSettingsChanges();
}

// Stepping and touching pairs ----------------------------------------------------------------

void PhysicsWorld::run(Runtime& runtime) {
    // A world with nothing in it steps nothing: runtimes make their world up front, and a scene
    // without bodies or colliders must not pay for one. Its step clock starts again with the
    // first of them, as that of a world made at that moment would.
    if (bodies_.empty() && colliders_.empty()) {
        accumulator_ = 0.0;
        return;
    }
    const double dt = runtime.time().deltaTime;
    if (runtime.timeScale() <= 0.0f || !(dt > 0.0)) return;
    accumulator_ += dt;
    int steps = 0;
    // The slack absorbs the rounding of frame durations, so that frames of 1/60 s step once each.
    while (accumulator_ + 1e-9 >= kStepSeconds && steps < kMaxStepsPerFrame) {
        synchronize();
        step();
        accumulator_ -= kStepSeconds;
        ++steps;
    }
    // Past the cap, the time is dropped rather than owed: a slow frame slows the world down.
    if (accumulator_ >= kStepSeconds) accumulator_ = 0.0;
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    deliverNotices();
}

void PhysicsWorld::step() {
    bullet_->world.stepSimulation(btScalar(kStepSeconds), 0, btScalar(kStepSeconds));
    writeBack();
    // What the write-back moved is physics' own doing, not a move by code.
    seenWatchedChanges_ = runtime_.watchedTransformChanges();
    collectPairs();
}

void PhysicsWorld::writeBack() {
    for (auto& bp : bodies_) {
        BodyEntry& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        const btTransform& frame = b.body->getWorldTransform();
        Transform& t = b.component->transform();
        t.setPosition(toGlm(frame.getOrigin()));
        t.setRotation(toGlm(frame.getRotation()));
        // What the transform reads back is what counts as "not moved by code" next time.
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
    }
}

namespace {
PhysicsWorld::ColliderEntry* colliderAt(const btCollisionObject* o, int childIndex);
}

void PhysicsWorld::collectPairs() {
    current_.clear();
    btCollisionDispatcher& d = bullet_->dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        if (oa->getUserIndex() == kForeign || ob->getUserIndex() == kForeign) continue;
        int lastIndex0 = -2, lastIndex1 = -2;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Points of one manifold mostly join the same two shapes: one record is enough.
            if (pt.m_index0 == lastIndex0 && pt.m_index1 == lastIndex1) continue;
            lastIndex0 = pt.m_index0;
            lastIndex1 = pt.m_index1;
            ColliderEntry* a = colliderAt(oa, pt.m_index0);
            ColliderEntry* b = colliderAt(ob, pt.m_index1);
            if (!a || !b || a == b) continue;
            if (a->serial > b->serial) std::swap(a, b);
            PairRecord r;
            if (a->trigger || b->trigger) {
                const ColliderEntry* trigger = a->trigger ? a : b;
                const ColliderEntry* entered = trigger == a ? b : a;
                const std::uint32_t group =
                    entered->owner && !entered->trigger ? entered->owner->serial : entered->serial;
                r.key = (std::uint64_t{trigger->serial} << 32) | group;
                r.order = entered->serial;
            } else {
                r.key = (std::uint64_t{a->serial} << 32) | b->serial;
            }
            r.a = a;
            r.b = b;
            r.point = pt.getPositionWorldOnA();
            current_.push_back(r);
        }
    }
    std::sort(current_.begin(), current_.end(), [](const PairRecord& x, const PairRecord& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                   current_.end());
    // Pairs in current_ and not in touching_ have just started touching.
    auto old = touching_.begin();
    for (const PairRecord& r : current_) {
        while (old != touching_.end() && old->key < r.key) ++old;
        if (old != touching_.end() && old->key == r.key) continue;
        const bool trigger = r.a->trigger || r.b->trigger;
        const bool dynamicA = r.a->owner && !r.a->owner->kinematic;
        const bool dynamicB = r.b->owner && !r.b->owner->kinematic;
        if (!trigger && !dynamicA && !dynamicB) continue;
        Notice note;
        note.trigger = trigger;
        note.triggerIsB = r.b->trigger && !r.a->trigger;
        note.colliderA = r.a->component->handle();
        note.colliderB = r.b->component->handle();
        note.point = toGlm(r.point);
        if (r.a->owner) {
            btRigidBody& body = *r.a->owner->body;
            note.bodyA = r.a->owner->component->handle();
            note.velocityA = toGlm(body.getVelocityInLocalPoint(r.point - body.getCenterOfMassPosition()));
        }
        if (r.b->owner) {
            btRigidBody& body = *r.b->owner->body;
            note.bodyB = r.b->owner->component->handle();
            note.velocityB = toGlm(body.getVelocityInLocalPoint(r.point - body.getCenterOfMassPosition()));
        }
        notices_.push_back(note);
    }
    touching_.swap(current_);
}

namespace {
PhysicsWorld::ColliderEntry* colliderAt(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject) return static_cast<PhysicsWorld::ColliderEntry*>(o->getUserPointer());
    const auto* b = static_cast<const PhysicsWorld::BodyEntry*>(o->getUserPointer());
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->solids.size()) return b->solids[childIndex];
    return b->solids.size() == 1 ? b->solids.front() : nullptr;
}
}  // namespace

// Notices ------------------------------------------------------------------------------------

void PhysicsWorld::deliverNotices() {
    for (std::size_t i = 0; i < notices_.size(); ++i) {
        const Notice n = notices_[i];
        auto* a = dynamic_cast<Collider*>(runtime_.resolve(n.colliderA));
        auto* b = dynamic_cast<Collider*>(runtime_.resolve(n.colliderB));
        if (!a || !b || a->object().pendingDestroy() || b->object().pendingDestroy()) continue;
        auto* bodyA = n.bodyA ? dynamic_cast<RigidBody*>(runtime_.resolve(n.bodyA)) : nullptr;
        auto* bodyB = n.bodyB ? dynamic_cast<RigidBody*>(runtime_.resolve(n.bodyB)) : nullptr;
        if ((n.bodyA && !bodyA) || (n.bodyB && !bodyB)) continue;
        if (n.trigger) {
            // The trigger's side first, then the side that entered it.
            if (n.triggerIsB) {
                std::swap(a, b);
                std::swap(bodyA, bodyB);
            }
            SceneObject& objA = a->object();
            SceneObject& objB = b->object();
            deliverTo(&objA, nullptr, *b);
            if (bodyA) deliverTo(&bodyA->object(), &objA, *b);
            deliverTo(&objB, nullptr, *a);
            if (bodyB) deliverTo(&bodyB->object(), &objB, *a);
        } else {
            SceneObject* objA = bodyA ? &bodyA->object() : &a->object();
            SceneObject* objB = bodyB ? &bodyB->object() : &b->object();
            deliverCollision(objA, Collision{objB, b, bodyB, n.point, n.velocityB - n.velocityA});
            deliverCollision(objB, Collision{objA, a, bodyA, n.point, n.velocityA - n.velocityB});
        }
    }
    notices_.clear();
}

void PhysicsWorld::deliverTo(SceneObject* receiver, SceneObject* skip, Collider& other) {
    if (receiver == skip || receiver->pendingDestroy()) return;
    receivers_.clear();
    for (const auto& c : receiver->components()) receivers_.push_back(c->handle());
    for (ComponentHandle h : receivers_)
        if (Component* c = runtime_.resolve(h); c && c->isActiveAndEnabled())
            runtime_.guarded(*c, "onTriggerEntered", [&] { c->onTriggerEntered(other); });
}

void PhysicsWorld::deliverCollision(SceneObject* receiver, const Collision& collision) {
    if (receiver->pendingDestroy()) return;
    receivers_.clear();
    for (const auto& c : receiver->components()) receivers_.push_back(c->handle());
    for (ComponentHandle h : receivers_)
        if (Component* c = runtime_.resolve(h); c && c->isActiveAndEnabled())
            runtime_.guarded(*c, "onCollisionEntered", [&] { c->onCollisionEntered(collision); });
}

// Ray casts ----------------------------------------------------------------------------------

SceneObject& RaycastHit::object() const { return collider->object(); }

namespace {
class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kForeign) return false;
        if (!triggers_ && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;

private:
    bool triggers_;
};
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                TriggerQuery triggers) {
    if (!finite(origin) || !finite(direction) || !(maxDistance > 0)) return std::nullopt;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return std::nullopt;
    const glm::vec3 dir = direction / length;
    // Far enough for any scene, near enough to keep the library's arithmetic sound.
    const float distance = std::min(maxDistance, 1.0e6f);
    synchronize();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * distance);
    RayCallback cb(from, to, triggers == TriggerQuery::Collide);
    bullet_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    ColliderEntry* e = colliderAt(cb.m_collisionObject, cb.child);
    if (!e) return std::nullopt;
    RaycastHit hit;
    hit.collider = e->component;
    hit.rigidBody = e->owner ? e->owner->component : nullptr;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * distance;
    return hit;
}

}  // namespace platform

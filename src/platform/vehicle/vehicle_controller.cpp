// Vehicle controller: the library's parts (wheel rays, the step action) · registration · building
// and releasing · the step · drivers (code, player, autopilot) · applying a command.
//
// Ownership: the controller owns the raycast vehicle, its ray caster and the action that steps
// it; the physics world owns the chassis body. The chassis can vanish between two frames (its
// rigid body disabled or destroyed), so the action checks that the body is still the one the
// vehicle was built on before every step, and stands still otherwise until the next frame step
// rebuilds the vehicle.

#include "platform/scene/class_needs.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/input.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/physics/bullet_math.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/scene/field_codec.hpp"

namespace platform {

namespace {

using namespace bullet;  // vector conversions, finite(), kPoseSlack

float clampUnit(float v, float low) {
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, low, 1.0f);
}

/// A positive finite tuning value, or the fallback.
float positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }
float nonNegative(float v, float fallback) { return std::isfinite(v) && v >= 0.0f ? v : fallback; }

constexpr float kGravity = 9.81f;
/// Sideways acceleration the steering limit allows at speed, m/s^2: a loaded truck's comfort.
constexpr float kCorneringAcceleration = 4.5f;
/// Time from straight ahead to full lock, seconds.
constexpr float kSteerSeconds = 0.4f;
/// Below this speed (m/s) a throttle against the rolling direction drives; above it, it brakes.
constexpr float kStandstill = 0.5f;
/// Rolling resistance: the share of the vehicle's weight that slows it while coasting.
constexpr float kRollingResistance = 0.02f;
/// Deceleration the autopilot plans with when stopping at its last point, m/s^2.
constexpr float kAutopilotDeceleration = 2.5f;

/// The closest solid hit along a wheel's ray, never the vehicle's own body nor a trigger.
class WheelRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }

private:
    const btCollisionObject* self_;
};

class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        WheelRayCallback cb(from, to, &self_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // The vehicle only tests this for null; the road itself is never pushed.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

}  // namespace

/// Steps the vehicle inside the physics step, after the bodies have moved.
class VehicleController::Action final : public btActionInterface {
public:
    explicit Action(VehicleController& owner) : owner_(owner) {}
    void updateAction(btCollisionWorld*, btScalar step) override { owner_.stepVehicle(float(step)); }
    void debugDraw(btIDebugDraw*) override {}

private:
    VehicleController& owner_;
};

struct VehicleController::Parts {
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<Action> action;
};

// Registration -------------------------------------------------------------------------------

void VehicleController::describe(ClassBuilder<VehicleController>& c) {
    c.name("VehicleController")
        .needs(ClassNeed::component({"RigidBody"}))
        .field<&VehicleController::engineForce>("engineForce")
        .field<&VehicleController::brakeForce>("brakeForce")
        .field<&VehicleController::maxSteerDegrees>("maxSteerDegrees")
        .field<&VehicleController::topSpeed>("topSpeed")
        .field<&VehicleController::reverseSpeed>("reverseSpeed")
        .field<&VehicleController::wheelRadius>("wheelRadius")
        .field<&VehicleController::wheelPositions>("wheelPositions")
        .field<&VehicleController::wheels>("wheels")
        .field<&VehicleController::suspensionRestLength>("suspensionRestLength")
        .field<&VehicleController::suspensionTravel>("suspensionTravel")
        .field<&VehicleController::suspensionStiffness>("suspensionStiffness")
        .field<&VehicleController::suspensionCompression>("suspensionCompression")
        .field<&VehicleController::suspensionRelaxation>("suspensionRelaxation")
        .field<&VehicleController::tyreGrip>("tyreGrip")
        .field<&VehicleController::rollInfluence>("rollInfluence")
        .field<&VehicleController::playerControlled_>("playerControlled")
        .field<&VehicleController::autopilotSpeed_>("autopilotSpeed")
        .field<&VehicleController::arrivalRadius_>("arrivalRadius");
}

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() { release(); }

void VehicleController::onEnabled() { (void)build(); }

void VehicleController::onDisabled() { release(); }

// Building and releasing ---------------------------------------------------------------------

std::vector<glm::vec3> VehicleController::mounts() const {
    if (wheelPositions.size() == 4 && std::all_of(wheelPositions.begin(), wheelPositions.end(), finite))
        return wheelPositions;
    const auto* box = object().getComponent<BoxCollider>();
    if (!box) return {};
    const glm::vec3 half = glm::abs(box->size()) * 0.5f;
    const glm::vec3 c = box->center();
    const float x = half.x, y = c.y - half.y, front = c.z + half.z * 0.7f, back = c.z - half.z * 0.7f;
    return {{c.x - x, y, front}, {c.x + x, y, front}, {c.x - x, y, back}, {c.x + x, y, back}};
}

bool VehicleController::build() {
    if (vehicle_) return true;
    auto* rb = object().getComponent<RigidBody>();
    if (!rb || !rb->isActiveAndEnabled()) return false;
    std::vector<glm::vec3> at = mounts();
    if (at.size() != 4) return false;
    PhysicsWorld* physics = PhysicsWorld::find(runtime());
    if (!physics) return false;
    physics->synchronize();
    btRigidBody* body = rb->bulletBody();
    if (!body) return false;

    // Mounts are local: the chassis frame carries the object's pose but not its scale.
    const glm::mat4 m = transform().localToWorld();
    const glm::vec3 scale{glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    for (glm::vec3& p : at) p *= scale;
    builtScale_ = scale;

    auto parts = std::make_unique<Parts>();
    btRaycastVehicle::btVehicleTuning& t = parts->tuning;
    const float mass = body->getInvMass() > 0 ? float(1.0 / body->getInvMass()) : positive(rb->mass(), 1.0f);
    t.m_suspensionStiffness = positive(suspensionStiffness, 24.0f);
    t.m_suspensionCompression = nonNegative(suspensionCompression, 3.5f);
    t.m_suspensionDamping = nonNegative(suspensionRelaxation, 4.0f);
    t.m_maxSuspensionTravelCm = nonNegative(suspensionTravel, 0.25f) * 100.0f;
    t.m_frictionSlip = positive(tyreGrip, 1.6f);
    // Each spring may carry the whole vehicle twice over: bumps, not the resting load, set it.
    t.m_maxSuspensionForce = mass * kGravity * 2.0f;
    btDynamicsWorld& world = physics->bulletWorld();
    parts->raycaster = std::make_unique<WheelRaycaster>(world, *body);
    parts->vehicle = std::make_unique<btRaycastVehicle>(t, body, parts->raycaster.get());
    btRaycastVehicle& v = *parts->vehicle;
    v.setCoordinateSystem(0, 1, 2);  // right +X, up +Y, forward +Z
    const float radius = positive(wheelRadius, 0.45f);
    const float rest = positive(suspensionRestLength, 0.4f);
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& w = v.addWheel(toBt(at[i]), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest, radius, t, i < 2);
        w.m_rollInfluence = clampUnit(rollInfluence, 0.0f);
    }
    wheelbase_ = std::max(0.5f, std::abs(at[0].z - at[2].z));
    parts->action = std::make_unique<Action>(*this);
    world.addAction(parts->action.get());

    parts_ = std::move(parts);
    vehicle_ = parts_->vehicle.get();
    chassis_ = body;
    world_ = &world;
    body_ = rb->handle();
    held_ = body->isStaticOrKinematicObject();
    lastPosition_ = transform().position();
    lastRotation_ = transform().rotation();
    resetWheels();
    poseWheels();
    return true;
}

void VehicleController::release() {
    if (!parts_) return;
    // While the runtime ends its world is gone first, and with it the action list.
    PhysicsWorld* physics = PhysicsWorld::find(runtime());
    if (physics && &physics->bulletWorld() == world_) world_->removeAction(parts_->action.get());
    parts_.reset();
    vehicle_ = nullptr;
    chassis_ = nullptr;
    world_ = nullptr;
    body_ = {};
}

bool VehicleController::bodyStillOurs() const {
    auto* rb = dynamic_cast<RigidBody*>(runtime().resolve(body_));
    return rb && rb->isActiveAndEnabled() && rb->bulletBody() == chassis_;
}

void VehicleController::resetWheels() {
    if (!vehicle_) return;
    vehicle_->resetSuspension();
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        btWheelInfo& w = vehicle_->getWheelInfo(i);
        w.m_deltaRotation = 0;
        w.m_skidInfo = 1;
        w.m_raycastInfo.m_isInContact = false;
        vehicle_->updateWheelTransform(i, false);
    }
}

// The step -----------------------------------------------------------------------------------

void VehicleController::stepVehicle(float seconds) {
    if (!bodyStillOurs()) return;  // the chassis is gone or rebuilt: the next frame step rebuilds
    if (chassis_->isStaticOrKinematicObject()) {
        if (!held_) resetWheels();
        held_ = true;
        for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->getWheelInfo(i).m_deltaRotation = 0;
        return;
    }
    const Transform& t = transform();
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    const bool teleported = glm::length(p - lastPosition_) > kPoseSlack ||
                            std::abs(std::abs(glm::dot(r, lastRotation_)) - 1.0f) > kPoseSlack;
    if (held_ || teleported) resetWheels();
    held_ = false;
    vehicle_->updateVehicle(seconds);
    poseWheels();
    // What the world writes back to the transform after this step.
    const btTransform& frame = chassis_->getWorldTransform();
    lastPosition_ = toGlm(frame.getOrigin());
    lastRotation_ = toGlm(frame.getRotation());
}

float VehicleController::forwardSpeed() const {
    if (!vehicle_ || !bodyStillOurs() || chassis_->isStaticOrKinematicObject()) return 0.0f;
    return float(chassis_->getLinearVelocity().dot(vehicle_->getForwardVector()));
}

int VehicleController::wheelCount() const { return vehicle_ ? vehicle_->getNumWheels() : 0; }

bool VehicleController::wheelOnGround(int index) const {
    if (!vehicle_ || index < 0 || index >= vehicle_->getNumWheels()) return false;
    return vehicle_->getWheelInfo(index).m_raycastInfo.m_isInContact;
}

float VehicleController::wheelSpin(int index) const {
    if (!vehicle_ || index < 0 || index >= vehicle_->getNumWheels()) return 0.0f;
    // The library keeps the turn of the last step.
    return float(vehicle_->getWheelInfo(index).m_deltaRotation / PhysicsWorld::kStepSeconds);
}

// Drivers ------------------------------------------------------------------------------------

void VehicleController::setDriveCommand(const DriveCommand& command) { command_ = command; }

void VehicleController::setAutopilotTarget(glm::vec3 point) { (void)setAutopilotPath({point}); }

bool VehicleController::setAutopilotPath(std::vector<glm::vec3> points) {
    if (!std::all_of(points.begin(), points.end(), finite)) return false;
    path_ = std::move(points);
    nextPoint_ = 0;
    return true;
}

void VehicleController::clearAutopilot() {
    path_.clear();
    nextPoint_ = 0;
}

float VehicleController::steerLimitDegrees(float speed) const {
    const float lock = std::clamp(std::isfinite(maxSteerDegrees) ? maxSteerDegrees : 32.0f, 0.0f, 60.0f);
    const float v2 = speed * speed;
    if (v2 < 1e-3f) return lock;
    // The angle that keeps the sideways acceleration at the comfortable limit on this wheelbase.
    const float comfortable = glm::degrees(std::atan(wheelbase_ * kCorneringAcceleration / v2));
    return std::clamp(comfortable, lock * 0.12f, lock);
}

DriveCommand VehicleController::playerCommand() const {
    DriveCommand out;
    // No input module yet means no key has ever gone down.
    const Input* input = runtime().findModule<Input>();
    if (!input) return out;
    auto held = [input](Key a, Key b) { return input->keyHeld(a) || input->keyHeld(b); };
    out.throttle = (held(Key::Up, Key::W) ? 1.0f : 0.0f) - (held(Key::Down, Key::S) ? 1.0f : 0.0f);
    out.steer = (held(Key::Right, Key::D) ? 1.0f : 0.0f) - (held(Key::Left, Key::A) ? 1.0f : 0.0f);
    out.handbrake = input->keyHeld(Key::Space);
    return out;
}

float VehicleController::bendsAheadSpeed(float gentle, float bearing) const {
    // Sideways acceleration is kept to this share of the gentle limit, braking for a bend ahead
    // to that share of it too: room for the path being cut inside the arrival radius.
    constexpr float kShare = 0.75f;
    constexpr float kLookAhead = 60.0f;  ///< metres of path looked at
    const glm::vec3 p = transform().position();
    auto flat = [](glm::vec3 q) { return glm::vec2(q.x, q.z); };
    const float lateral = gentle * kShare;
    float best = std::numeric_limits<float>::max();
    // The arc from here to the next point, tangent to the heading.
    const float toNext = glm::length(flat(path_[nextPoint_]) - flat(p));
    const float s = std::abs(std::sin(bearing));
    if (s > 1e-3f) best = std::sqrt(lateral * toNext / (2.0f * s));
    // Each bend of the path ahead, taken on the arc that touches both legs halfway along the
    // shorter one; the speed it allows, plus what braking gives on the way there.
    float ahead = toNext;
    for (std::size_t k = nextPoint_; k + 1 < path_.size() && ahead < kLookAhead; ++k) {
        const glm::vec2 a = k == 0 ? flat(p) : flat(path_[k - 1]);
        const glm::vec2 in = flat(path_[k]) - a, out = flat(path_[k + 1]) - flat(path_[k]);
        const float li = glm::length(in), lo = glm::length(out);
        if (li > 1e-3f && lo > 1e-3f) {
            const float turn = std::acos(std::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f));
            if (turn > 1e-3f) {
                const float radius = 0.5f * std::min(li, lo) / std::tan(turn * 0.5f);
                const float corner = lateral * radius;  // speed squared
                best = std::min(best, std::sqrt(corner + 2.0f * lateral * ahead));
            }
        }
        ahead += lo;
    }
    return best;
}

DriveCommand VehicleController::autopilotCommand() {
    DriveCommand out;
    const Transform& t = transform();
    const glm::vec3 p = t.position();
    auto flatDistance = [&](glm::vec3 q) { return glm::length(glm::vec2(q.x - p.x, q.z - p.z)); };
    const float radius = nonNegative(arrivalRadius_, 3.0f);
    while (nextPoint_ < path_.size() && flatDistance(path_[nextPoint_]) <= radius) ++nextPoint_;
    if (nextPoint_ >= path_.size()) {  // arrived: hold still
        out.brake = 1.0f;
        return out;
    }
    const glm::vec3 to = path_[nextPoint_] - p;
    const glm::vec3 fwd = t.forward(), right = t.right();
    const float ahead = to.x * fwd.x + to.z * fwd.z;
    const float side = to.x * right.x + to.z * right.z;
    const float angle = std::atan2(side, ahead);  // radians, positive to the right
    const float speed = forwardSpeed();
    const float limit = steerLimitDegrees(speed);
    out.steer = limit > 0.0f ? std::clamp(glm::degrees(angle) / limit, -1.0f, 1.0f) : 0.0f;

    float wanted = std::clamp(positive(autopilotSpeed_, 10.0f), 0.0f, positive(topSpeed, 20.0f));
    // Slow for the turn: at walking pace with the point to the side or behind.
    wanted *= std::clamp(std::cos(angle), 0.25f, 1.0f);
    const float gentle = autopilotAcceleration_ > 0.0f && std::isfinite(autopilotAcceleration_)
                             ? autopilotAcceleration_
                             : 0.0f;
    if (gentle > 0.0f) wanted = std::min(wanted, bendsAheadSpeed(gentle, angle));
    if (nextPoint_ + 1 < path_.size()) wanted = std::min(wanted, cornerSpeed(p, gentle));
    if (nextPoint_ + 1 == path_.size()) {
        const float toStop = std::max(0.0f, flatDistance(path_[nextPoint_]) - radius * 0.5f);
        const float deceleration =
            gentle > 0.0f ? std::min(kAutopilotDeceleration, gentle) : kAutopilotDeceleration;
        wanted = std::min(wanted, std::sqrt(2.0f * deceleration * toStop));
    }
    const float gap = wanted - speed;
    if (gap > 0.0f)
        out.throttle = std::clamp(gap * 0.5f, 0.0f, 1.0f);
    else if (gap < -1.0f)
        out.brake = std::clamp(-gap * 0.25f, 0.0f, 1.0f);
    if (gentle > 0.0f && chassis_ && chassis_->getInvMass() > 0) {
        // Force = mass x acceleration, against what the engine and the brakes give at full.
        const float mass = float(1.0 / chassis_->getInvMass());
        if (engineForce > 0.0f) out.throttle = std::min(out.throttle, gentle * mass / engineForce);
        if (brakeForce > 0.0f) out.brake = std::min(out.brake, gentle * mass / brakeForce);
    }
    return out;
}

float VehicleController::cornerSpeed(glm::vec3 p, float gentle) const {
    // The turn at the next point is driven on the circle that meets both legs at the arrival
    // radius, or on the tightest circle the steering allows if that is wider; through it the
    // sideways acceleration stays within the cornering limit (the gentle acceleration when one is
    // set, so that a load held by friction stays on board). Before the point the vehicle slows
    // down to that speed as it would for a stop.
    const glm::vec3 corner = path_[nextPoint_];
    const glm::vec3 after = path_[nextPoint_ + 1];
    const glm::vec2 in(corner.x - p.x, corner.z - p.z), out(after.x - corner.x, after.z - corner.z);
    if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) return std::numeric_limits<float>::max();
    const float turn = std::acos(std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f));
    const float half = std::tan(std::min(turn, 3.0f) * 0.5f);
    if (half < 1e-3f) return std::numeric_limits<float>::max();
    const float radius = nonNegative(arrivalRadius_, 3.0f);
    const float lock = glm::radians(std::clamp(std::isfinite(maxSteerDegrees) ? maxSteerDegrees : 32.0f, 5.0f, 60.0f));
    const float circle = std::max(std::max(radius, 1.0f) / half, wheelbase_ / std::tan(lock));
    const float sideways = gentle > 0.0f ? std::min(gentle, kCorneringAcceleration) : kCorneringAcceleration;
    // Planned a little below the limit: the speed follows its target a moment late.
    const float through = std::sqrt(0.8f * sideways * circle);
    const float deceleration = 0.8f * (gentle > 0.0f ? std::min(kAutopilotDeceleration, gentle) : kAutopilotDeceleration);
    const float toCorner = std::max(0.0f, glm::length(in) - radius);
    return std::sqrt(through * through + 2.0f * deceleration * toCorner);
}

// Applying a command -------------------------------------------------------------------------

void VehicleController::frameStep() {
    if (vehicle_ && !bodyStillOurs()) release();
    if (!vehicle_ && !build()) return;
    DriveCommand c = hasAutopilot() ? autopilotCommand() : playerControlled_ ? playerCommand() : command_;
    applyCommand(c, float(runtime().time().deltaTime));
}

void VehicleController::applyCommand(const DriveCommand& raw, float seconds) {
    DriveCommand c;
    c.throttle = clampUnit(raw.throttle, -1.0f);
    c.steer = clampUnit(raw.steer, -1.0f);
    c.brake = clampUnit(raw.brake, 0.0f);
    c.handbrake = raw.handbrake;
    applied_ = c;
    btRaycastVehicle& v = *vehicle_;
    if (chassis_->isStaticOrKinematicObject()) {  // held: no forces, wheels straight ahead
        for (int i = 0; i < v.getNumWheels(); ++i) {
            v.applyEngineForce(0, i);
            v.setBrake(0, i);
            v.setSteeringValue(0, i);
        }
        steerDegrees_ = 0.0f;
        return;
    }

    const float speed = forwardSpeed();
    float throttle = c.throttle;
    float brake = c.brake;
    // A throttle against the way the vehicle rolls brakes it first.
    if ((throttle > 0.0f && speed < -kStandstill) || (throttle < 0.0f && speed > kStandstill)) {
        brake = std::max(brake, std::abs(throttle));
        throttle = 0.0f;
    }
    if (brake > 0.0f || c.handbrake) throttle = 0.0f;

    float drive = 0.0f;  // newtons per driven wheel
    if (throttle > 0.0f) {
        const float top = positive(topSpeed, 20.0f);
        drive = positive(engineForce, 7000.0f) * 0.5f * throttle * std::clamp(1.0f - speed / top, 0.0f, 1.0f);
    } else if (throttle < 0.0f) {
        const float top = positive(reverseSpeed, 5.0f);
        drive = positive(engineForce, 7000.0f) * 0.5f * throttle * std::clamp(1.0f + speed / top, 0.0f, 1.0f);
    }

    // The library takes brakes as the largest impulse per step and wheel.
    const float step = float(PhysicsWorld::kStepSeconds);
    const float mass = chassis_->getInvMass() > 0 ? float(1.0 / chassis_->getInvMass()) : 1.0f;
    const float perWheel = positive(brakeForce, 14000.0f) * 0.25f;
    const float rolling = kRollingResistance * mass * kGravity * 0.25f;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const bool rear = i >= 2;
        float b = brake * perWheel;
        if (rear && c.handbrake) b = std::max(b, perWheel * 2.0f);
        if (b <= 0.0f && drive == 0.0f) b = rolling;
        v.applyEngineForce(rear ? drive : 0.0f, i);
        v.setBrake(b * step, i);
    }

    // Steering eases towards the wanted angle, within the limit for this speed.
    const float lock = steerLimitDegrees(speed);
    const float wanted = c.steer * lock;
    const float rate = std::max(1.0f, std::abs(maxSteerDegrees)) / kSteerSeconds * std::max(0.0f, seconds);
    steerDegrees_ += std::clamp(wanted - steerDegrees_, -rate, rate);
    steerDegrees_ = std::clamp(steerDegrees_, -lock, lock);
    for (int i = 0; i < 2 && i < v.getNumWheels(); ++i) v.setSteeringValue(glm::radians(steerDegrees_), i);

    if (throttle != 0.0f || c.steer != 0.0f) chassis_->activate(true);
}

}  // namespace platform

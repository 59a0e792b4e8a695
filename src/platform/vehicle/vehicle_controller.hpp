#pragma once
// A wheeled vehicle over the physics library's raycast vehicle, on the rigid body of its own
// object. Four wheels hang from the chassis on springs; each casts a ray down to find the road.
// The chassis looks along its object's +Z with +Y up and +X to the right.
//
// Who drives, first match wins:
//   an autopilot target or path  steers towards the next point, slows for turns (ahead of a
//                                corner, to take it within the cornering limit) and for the last
//                                point, holds the brakes once within the arrival radius of it;
//   playerControlled             the keyboard: Up/W throttle, Down/S brake then reverse,
//                                Left/A and Right/D steer, Space handbrake;
//   otherwise                    the drive command last given by code (setDriveCommand).
// The command read in a frame's step acts on the physics steps of the following frames.
//
// Kinematic: while the rigid body is kinematic the vehicle does nothing (no forces, wheels idle);
// released, it moves on from rest. A pose set by code (a teleport) resets the wheels' state.
//
// Wheel objects: the objects listed in `wheels` are posed after every physics step where the
// library has the wheels: at the end of the spring, turned by the steering and rolled by the
// wheel's spin, their +X along the axle (outwards on neither side: the same for left and
// right). A direct child of the vehicle's object gets its local pose (so it moves with the
// chassis exactly); any other object its world pose. Nothing is allocated for it.
// Wheel rays hit solid colliders only: triggers and the vehicle's own shapes are not seen.
//
// Units: metres, kilograms (the rigid body's mass), newtons, seconds, metres per second.

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component_class.hpp"
#include "platform/core/handle.hpp"
#include "platform/scene/object_ref.hpp"

class btRigidBody;
class btDynamicsWorld;
class btRaycastVehicle;

namespace platform {

class RigidBody;

/// What the driver asks for; values outside their ranges are clamped, values that are not
/// numbers count as 0.
struct DriveCommand {
    float throttle = 0.0f;   ///< -1..1: positive drives forward, negative backward
    float steer = 0.0f;      ///< -1 (full left) .. 1 (full right)
    float brake = 0.0f;      ///< 0..1, service brake on every wheel
    bool handbrake = false;  ///< locks the rear wheels
};

class VehicleController final : public Component {
public:
    VehicleController();
    ~VehicleController() override;
    static void describe(ClassBuilder<VehicleController>& c);

    // Driving -------------------------------------------------------------------------------
    /// The command used while no autopilot and no player drives; held until changed.
    void setDriveCommand(const DriveCommand& command);
    /// The command the last frame step worked out (whoever gave it), after clamping.
    [[nodiscard]] const DriveCommand& appliedCommand() const { return applied_; }

    [[nodiscard]] bool playerControlled() const { return playerControlled_; }
    void setPlayerControlled(bool player) { playerControlled_ = player; }

    /// Drives to one point (world). Replaces any path.
    void setAutopilotTarget(glm::vec3 point);
    /// Drives through the points in order (world). An empty list clears the autopilot. Points that
    /// are not finite are refused: the call changes nothing and returns false.
    bool setAutopilotPath(std::vector<glm::vec3> points);
    void clearAutopilot();
    [[nodiscard]] bool hasAutopilot() const { return !path_.empty(); }
    /// Within the arrival radius of the last point of the autopilot's path.
    [[nodiscard]] bool autopilotArrived() const { return hasAutopilot() && nextPoint_ >= path_.size(); }
    /// Metres, measured on the ground plane.
    [[nodiscard]] float arrivalRadius() const { return arrivalRadius_; }
    void setArrivalRadius(float metres) { arrivalRadius_ = metres; }
    /// The autopilot's speed limit, m/s.
    [[nodiscard]] float autopilotSpeed() const { return autopilotSpeed_; }
    void setAutopilotSpeed(float metresPerSecond) { autopilotSpeed_ = metresPerSecond; }
    /// The most the autopilot speeds the vehicle up or slows it down by the brakes, m/s², so
    /// that a load held only by friction stays on board; it then also takes bends slowly enough
    /// to keep the sideways acceleration within it. 0 (the default): what engine and brakes
    /// give, and bends at the speed limit.
    [[nodiscard]] float autopilotAcceleration() const { return autopilotAcceleration_; }
    void setAutopilotAcceleration(float metresPerSecondSquared) {
        autopilotAcceleration_ = metresPerSecondSquared;
    }

    // State ---------------------------------------------------------------------------------
    /// Speed along the chassis' forward axis, m/s (negative when rolling backwards).
    [[nodiscard]] float forwardSpeed() const;
    /// The vehicle is built on its rigid body and takes part in the physics steps.
    [[nodiscard]] bool ready() const { return vehicle_ != nullptr; }
    [[nodiscard]] int wheelCount() const;
    /// Whether wheel `index` (front left, front right, rear left, rear right) touched the road
    /// in the last step.
    [[nodiscard]] bool wheelOnGround(int index) const;
    /// How fast wheel `index` turns, radians per second (positive rolling forwards).
    [[nodiscard]] float wheelSpin(int index) const;
    /// The current steering angle of the front wheels, degrees (positive to the right).
    [[nodiscard]] float steeringDegrees() const { return steerDegrees_; }

    // Tuning (scene-file fields) --------------------------------------------------------------
    float engineForce = 7000.0f;       ///< newtons at the driven (rear) wheels, all together
    float brakeForce = 14000.0f;       ///< newtons at all wheels together
    float maxSteerDegrees = 32.0f;     ///< front wheel lock at walking pace
    float topSpeed = 20.0f;            ///< m/s forward; the engine gives nothing beyond
    float reverseSpeed = 5.0f;         ///< m/s backwards
    float wheelRadius = 0.45f;         ///< metres
    float suspensionRestLength = 0.4f; ///< metres from the mount to the wheel centre, unloaded
    float suspensionTravel = 0.25f;    ///< metres the wheel may move from rest, either way
    float suspensionStiffness = 24.0f; ///< spring force per metre per kilogram of vehicle
    float suspensionCompression = 3.5f;///< damping while compressing, per kilogram
    float suspensionRelaxation = 4.0f; ///< damping while extending, per kilogram
    float tyreGrip = 1.6f;             ///< sideways grip, as a multiple of the wheel's load
    float rollInfluence = 0.15f;       ///< 0: cornering forces at the road, 1: at the centre of mass
    /// Mounts of the four wheels in local coordinates (front left, front right, rear left, rear
    /// right). Left empty, they come from the box collider on this object: its bottom face, at
    /// its sides, 70 % of the way from the centre to the front and the back.
    std::vector<glm::vec3> wheelPositions;
    /// The objects that show the wheels, in the order of `wheelPositions`; an empty entry, or
    /// entries past the fourth, are left alone.
    std::vector<ObjectRef> wheels;

    void onEnabled() override;
    void onDisabled() override;
    void frameStep() override;

    class Action;

private:
    friend class Action;
    struct Parts;

    bool build();
    void release();
    /// Called from within a physics step, with the step's length in seconds.
    void stepVehicle(float seconds);
    [[nodiscard]] bool bodyStillOurs() const;
    void resetWheels();
    /// Puts the objects of `wheels` where the library has the wheels now.
    void poseWheels();
    [[nodiscard]] DriveCommand autopilotCommand();
    /// With a gentle limit (m/s²): the speed, m/s, at which the arc to the next point and the
    /// bends of the path ahead keep the sideways acceleration within it.
    [[nodiscard]] float bendsAheadSpeed(float gentle, float bearing) const;
    /// The fastest the autopilot may go at `p` to take the turn at the next point (not the last).
    [[nodiscard]] float cornerSpeed(glm::vec3 p, float gentle) const;
    [[nodiscard]] DriveCommand playerCommand() const;
    void applyCommand(const DriveCommand& command, float seconds);
    [[nodiscard]] std::vector<glm::vec3> mounts() const;
    [[nodiscard]] float steerLimitDegrees(float speed) const;

    bool playerControlled_ = false;
    float autopilotSpeed_ = 10.0f;  ///< m/s
    float arrivalRadius_ = 3.0f;    ///< metres
    float autopilotAcceleration_ = 0.0f;  ///< m/s²; 0: unlimited
    std::vector<glm::vec3> path_;
    std::size_t nextPoint_ = 0;
    DriveCommand command_;
    DriveCommand applied_;
    float steerDegrees_ = 0.0f;
    float wheelbase_ = 3.0f;  ///< metres between the axles, as built
    glm::vec3 builtScale_{1.0f};  ///< the object's world scale when built (the mounts carry it)

    // The library's side; all of it lives while `vehicle_` does.
    std::unique_ptr<Parts> parts_;
    btRaycastVehicle* vehicle_ = nullptr;  ///< inside parts_
    btRigidBody* chassis_ = nullptr;
    btDynamicsWorld* world_ = nullptr;  ///< the world the vehicle's action was added to
    ComponentHandle body_;
    bool held_ = false;  ///< the chassis was kinematic in the last step
    glm::vec3 lastPosition_{0.0f};  ///< chassis pose after the last step, to spot teleports
    glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace platform

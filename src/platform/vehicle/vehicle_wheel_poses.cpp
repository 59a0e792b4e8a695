// Vehicle controller: the objects that show the wheels, posed from the library's wheels.
//
// Runs inside the physics step (from the vehicle's action), after the chassis has moved and the
// wheels have been cast, so the chassis frame read here is the one the world writes back to the
// vehicle's transform right after the step: a child posed in that frame sits on its wheel.

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/bullet_math.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace platform {

using namespace bullet;  // vector conversions

void VehicleController::poseWheels() {
    if (!vehicle_ || wheels.empty()) return;
    const btTransform toChassis = chassis_->getWorldTransform().inverse();
    const SceneObject& self = object();
    const int count = std::min(vehicle_->getNumWheels(), static_cast<int>(wheels.size()));
    for (int i = 0; i < count; ++i) {
        SceneObject* shown = wheels[i].get();
        if (!shown || shown == &self) continue;
        // Fresh from this step's spring length, steering angle and spin.
        vehicle_->updateWheelTransform(i, false);
        const btTransform& world = vehicle_->getWheelInfo(i).m_worldTransform;
        Transform& t = shown->transform();
        if (shown->parent() == &self) {
            const btTransform local = toChassis * world;
            glm::vec3 p = toGlm(local.getOrigin());
            // The child's position is in the parent's scaled space.
            for (int axis = 0; axis < 3; ++axis)
                if (std::abs(builtScale_[axis]) > 1e-6f) p[axis] /= builtScale_[axis];
            t.setLocalPosition(p);
            t.setLocalRotation(toGlm(local.getRotation()));
        } else {
            t.setPosition(toGlm(world.getOrigin()));
            t.setRotation(toGlm(world.getRotation()));
        }
    }
}

}  // namespace platform

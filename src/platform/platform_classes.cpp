#include "platform/platform_classes.hpp"

#include "platform/camera.hpp"
#include "platform/class_registry.hpp"
#include "platform/physics_collider.hpp"
#include "platform/physics_rigid_body.hpp"

namespace platform {

void registerPlatformClasses() {
    ClassRegistry& r = ClassRegistry::global();
    r.add<RigidBody>();
    r.add<BoxCollider>();
    r.add<Camera>();
}

}  // namespace platform

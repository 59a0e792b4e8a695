#include "platform/platform_classes.hpp"

#include "platform/audio.hpp"
#include "platform/camera.hpp"
#include "platform/class_registry.hpp"
#include "platform/follow_camera.hpp"
#include "platform/physics_collider.hpp"
#include "platform/physics_rigid_body.hpp"
#include "platform/ui_controls.hpp"
#include "platform/ui_graphics.hpp"
#include "platform/ui_layer.hpp"
#include "platform/ui_rect_layout.hpp"
#include "platform/vehicle_controller.hpp"

namespace platform {

void registerPlatformClasses() {
    ClassRegistry& r = ClassRegistry::global();
    r.add<RigidBody>();
    r.add<BoxCollider>();
    r.add<Camera>();
    r.add<VehicleController>();
    r.add<FollowCamera>();
    r.add<AudioSource>();
    r.add<InterfaceLayer>();
    r.add<RectLayout>();
    r.add<TextLabel>();
    r.add<Image>();
    r.add<Outline>();
    r.add<Button>();
    r.add<Toggle>();
    r.add<Slider>();
}

}  // namespace platform

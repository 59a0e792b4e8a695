/*
 * Hands each built-in component type to the one global registry, which runs that type's describe()
 * and keeps the resulting entry for lookup by name. The modules for three frame stages follow the
 * classes. This has to run before a runtime is made if that runtime is to hold those modules from
 * the start.
 */
#include "platform/platform_classes.hpp"

#include "platform/audio/audio.hpp"
#include "platform/decor/active_mirror.hpp"
#include "platform/decor/contact_sound.hpp"
#include "platform/decor/flock.hpp"
#include "platform/decor/particle_emitter.hpp"
#include "platform/decor/path_follower.hpp"
#include "platform/decor/water_motion.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_escape_button.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_control_looks.hpp"
#include "platform/ui/ui_hold_button.hpp"
#include "platform/ui/ui_layer.hpp"
#include "platform/ui/ui_press_sound.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "platform/vehicle/engine_sound.hpp"
#include "platform/vehicle/follow_camera.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "platform/visual/visual_components.hpp"

namespace platform {

void registerPlatformClasses() {
    ClassRegistry& r = ClassRegistry::global();
    // The registry keeps one slot per type, so a repeated add, here or through
    // registerPhysicsClasses(), returns the existing entry and describes nothing again.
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
    r.add<EscapeButton>();
    r.add<InteractableLook>();
    r.add<SliderFill>();
    r.add<HoldButton>();
    r.add<MeshRenderer>();
    r.add<DirectionalLight>();
    r.add<SceneSettings>();
    r.add<EngineSound>();
    r.add<PressSound>();
    r.add<PathFollower>();
    r.add<Flock>();
    r.add<WaterMotion>();
    r.add<ParticleEmitter>();
    r.add<ActiveMirror>();
    // A type whose describe() gives a name already taken makes insert() throw std::logic_error, so
    // registration stops there.
    r.add<ContactSound>();
    // Every runtime built from here on has a module in each slot of its frame from the start.
    registerFrameStage<Input>();
    // Without this line a runtime's physics world would be made only on first use through
    // PhysicsWorld::of().
    registerFrameStage<PhysicsWorld>();
    registerFrameStage<InterfaceEvents>();
}

}  // namespace platform

/*
 * Records a touch by cargo at once and shows the failure later, through the LevelFail sequence.
 * The split lets GamePlayManager see the loss during the delay and clear it when the cargo is put
 * back. The vehicle found at start is kept for the freeze at the end, with a second lookup if that
 * reference is empty by then.
 */
#include "game/level_failed.hpp"

#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace game {

void LevelFailed::describe(platform::ClassBuilder<LevelFailed>& c) {
    c.name("LevelFailed")
        .needs(platform::ClassNeed::reference("gameplayPanel"))
        .needs(platform::ClassNeed::reference("failPanel"))
        .needs(platform::ClassNeed::component({"BoxCollider"}).trigger(false))
        .needs(platform::ClassNeed::tag("Player").inScene())
        .field<&LevelFailed::gameplayPanel>("gameplayPanel")
        .field<&LevelFailed::failPanel>("failPanel")
        .field<&LevelFailed::player>("player");
}

void LevelFailed::onStarted() {
    player = platform::ObjectRef(runtime().findActiveWithTag("Player"));
    // Not finding the vehicle is no failure here: GamePlayManager may activate it only after this
    // component has started.
    if (!player)
        runtime().log().info("LevelFailed on \"" + object().name() +
                             "\": no active object tagged \"Player\" yet; a cargo loss will look for the vehicle again");
}

void LevelFailed::onCollisionEntered(const platform::Collision& collision) {
    // The object pointer can be null, so it is tested before the tag is read.
    if (!collision.object || !collision.object->compareTag("luggage")) return;
    cargoLost_ = true;
    startSequence("LevelFail", LevelFail());
}

platform::Sequence LevelFailed::LevelFail() {
    co_await platform::waitSeconds(1.5);
    if (platform::SceneObject* o = gameplayPanel.get()) o->setActive(false);
    if (platform::SceneObject* o = failPanel.get()) o->setActive(true);
    runtime().setMasterVolume(0.0f);
    // A detector that started before any vehicle was active gets its vehicle now.
    if (!player) player = platform::ObjectRef(runtime().findActiveWithTag("Player"));
    if (platform::SceneObject* car = player.get()) {
        // Kinematic holds the vehicle where it is, since forces no longer move it.
        if (auto* body = car->getComponent<platform::RigidBody>()) body->setKinematic(true);
    } else {
        runtime().log().info("LevelFailed on \"" + object().name() + "\": no vehicle tagged \"Player\" to freeze");
    }
    co_await platform::waitSeconds(0.5);
}

}  // namespace game

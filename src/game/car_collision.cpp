/*
 * Runs the events of a level from the vehicle's trigger contacts: loading cargo, finishing, water
 * effects and passing a resume point. onTriggerEntered picks the event by the tag of the object
 * entered and starts a timed sequence, which switches scene objects on and off around its waits.
 * PickupLuggage records where the cargo pieces sit, and Resume later uses that record, together
 * with the last resume point, to put vehicle and cargo back. LevelComplete sets rotateCamera,
 * which turns on the camera orbit in frameStep. The vehicle is held still by making its rigid body
 * kinematic.
 */
#include "game/car_collision.hpp"

#include <string>

#include "ads/more_game.hpp"
#include "game/menu_manager.hpp"
#include "platform/audio/audio.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/vehicle/follow_camera.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace game {

namespace {

// Looks the object up at the moment of use and skips an empty reference, so a sequence carries on
// after a wait even if one of its objects is gone.
void setActive(const platform::ObjectRef& ref, bool active) {
    if (platform::SceneObject* o = ref.get()) o->setActive(active);
}

// A full turn takes 12 seconds.
constexpr float kOrbitDegreesPerSecond = 30.0f;

}  // namespace

void CarCollision::describe(platform::ClassBuilder<CarCollision>& c) {
    // Each of the five load objects needs pieces tagged "luggage" somewhere below it, because
    // PickupLuggage collects the pieces by that tag and Resume can restore only what was
    // collected.
    c.name("CarCollision")
        .needs(platform::ClassNeed::tag("Player"))
        .needs(platform::ClassNeed::component({"RigidBody"}))
        .needs(platform::ClassNeed::component({"BoxCollider"}).trigger(false))
        .needs(platform::ClassNeed::reference("mainCamera"))
        .needs(platform::ClassNeed::reference("gameplayPanel"))
        .needs(platform::ClassNeed::reference("completePanel"))
        .needs(platform::ClassNeed::reference("particles"))
        .needs(platform::ClassNeed::reference("partyPack"))
        .needs(platform::ClassNeed::reference("endingPoint"))
        .needs(platform::ClassNeed::reference("rain"))
        .needs(platform::ClassNeed::reference("waterDropsPNG"))
        .needs(platform::ClassNeed::reference("box"))
        .needs(platform::ClassNeed::reference("wood"))
        .needs(platform::ClassNeed::reference("cement"))
        .needs(platform::ClassNeed::reference("cylinder"))
        .needs(platform::ClassNeed::reference("blocks"))
        .needs(platform::ClassNeed::reference("loadLuggagePanel"))
        .needs(platform::ClassNeed::tag("luggage").in("box").below().carrying(
            {"RigidBody", "BoxCollider"}))
        .needs(platform::ClassNeed::tag("luggage").in("wood").below().carrying(
            {"RigidBody", "BoxCollider"}))
        .needs(platform::ClassNeed::tag("luggage").in("cement").below().carrying(
            {"RigidBody", "BoxCollider"}))
        .needs(platform::ClassNeed::tag("luggage")
                   .in("cylinder")
                   .below()
                   .carrying({"RigidBody", "BoxCollider"}))
        .needs(platform::ClassNeed::tag("luggage").in("blocks").below().carrying(
            {"RigidBody", "BoxCollider"}))
        .field<&CarCollision::mainCamera>("mainCamera")
        .field<&CarCollision::gameplayPanel>("gameplayPanel")
        .field<&CarCollision::completePanel>("completePanel")
        .field<&CarCollision::particles>("particles")
        .field<&CarCollision::partyPack>("partyPack")
        .field<&CarCollision::endingPoint>("endingPoint")
        .field<&CarCollision::rain>("rain")
        .field<&CarCollision::waterDropsPNG>("waterDropsPNG")
        .field<&CarCollision::box>("box")
        .field<&CarCollision::wood>("wood")
        .field<&CarCollision::cement>("cement")
        .field<&CarCollision::cylinder>("cylinder")
        .field<&CarCollision::blocks>("blocks")
        .field<&CarCollision::loadLuggagePanel>("loadLuggagePanel")
        .field<&CarCollision::resumObject>("resumObject")
        .field<&CarCollision::celebSound>("celebSound")
        .field<&CarCollision::rotateCamera>("rotateCamera")
        .method<&CarCollision::Resume>("Resume");
}

platform::SceneObject* CarCollision::cargoFor(int levelNumber) const {
    // Levels outside 1 to 15 have no cargo; the check also keeps the index below from going
    // negative.
    if (levelNumber < 1 || levelNumber > 15) return nullptr;
    // The five kinds repeat every five levels.
    const platform::ObjectRef* loads[] = {&box, &wood, &cement, &cylinder, &blocks};
    // The array order decides which level carries what: level 7 gives (7 - 1) % 5 = 1, the wood,
    // and level 15 gives 14 % 5 = 4, the blocks. The result is also null when the chosen reference
    // is empty.
    return loads[(levelNumber - 1) % 5]->get();
}

void CarCollision::setKinematic(bool kinematic) {
    // While kinematic, the body ignores forces and gravity, which holds the vehicle in place;
    // without a rigid body the call does nothing.
    if (auto* body = object().getComponent<platform::RigidBody>()) body->setKinematic(kinematic);
}

void CarCollision::onTriggerEntered(platform::Collider& other) {
    platform::SceneObject& entered = other.object();
    if (entered.compareTag("Pickup")) {
        // Deactivated first, so the pickup fires once whatever the sequence does.
        entered.setActive(false);
        startSequence("PickupLuggage", PickupLuggage());
    } else if (entered.compareTag("EndingPoint")) {
        startSequence("LevelComplete", LevelComplete());
    } else if (entered.compareTag("Water")) {
        setActive(rain, true);
        setActive(waterDropsPNG, true);
        startSequence("StopRain", StopRain());
    } else if (entered.compareTag("Resume")) {
        // Each resume point entered replaces the one before, so Resume goes back to the last one
        // touched, not the furthest along the level. The point stays active and can be entered
        // again.
        resumObject = platform::ObjectRef(entered);
        setActive(particles, true);
        startSequence("StopParticles", StopParticles());
    }
}

void CarCollision::frameStep() {
    if (!rotateCamera) return;
    platform::SceneObject* camera = mainCamera.get();
    if (!camera) return;
    // The follow camera would pull the camera back behind the vehicle; it stays off for good.
    if (auto* follow = camera->getComponent<platform::FollowCamera>()) follow->setEnabled(false);
    // Scaling by the frame time keeps the orbit speed independent of the frame rate: a frame of
    // 1/60 second turns the camera by 0.5 degrees.
    const float degrees = kOrbitDegreesPerSecond * static_cast<float>(runtime().time().deltaTime);
    // Turning about the vertical axis through the vehicle keeps the camera's height and its
    // distance from the vehicle.
    camera->transform().rotateAround(transform().position(), glm::vec3(0.0f, 1.0f, 0.0f), degrees);
}

platform::Sequence CarCollision::PickupLuggage() {
    // The vehicle is held for the whole 3 seconds the loading panel is up, and is released only
    // after the goods have been taken from the pickup point.
    setKinematic(true);
    setActive(loadLuggagePanel, true);
    co_await platform::waitSeconds(3.0);
    setActive(loadLuggagePanel, false);
    if (platform::SceneObject* goods = runtime().findActiveWithTag("Goods")) {
        goods->setActive(false);
    } else {
        runtime().log().info("CarCollision on \"" + object().name() +
                             "\": no active object tagged \"Goods\" at the pickup point; the cargo is loaded all the same");
    }
    setKinematic(false);
    // Without cargo for the level, the poses recorded earlier are left as they were.
    if (platform::SceneObject* cargo = cargoFor(MenuManager::levelNumber)) {
        cargo->setActive(true);
        // The loaded pose of each piece, which Resume() puts it back to.
        loadedPieces_.clear();
        // Walks the cargo object and everything below it with an explicit stack. There is no wait
        // between activating the cargo and this walk, so the poses are taken before physics can
        // shift the pieces. They are local poses, relative to each piece's parent.
        std::vector<platform::SceneObject*> open{cargo};
        while (!open.empty()) {
            platform::SceneObject* o = open.back();
            open.pop_back();
            if (o->compareTag("luggage"))
                loadedPieces_.push_back({platform::ObjectRef(*o), o->transform().localPosition(),
                                         o->transform().localRotation()});
            for (platform::SceneObject* child : o->children()) open.push_back(child);
        }
    }
}

platform::Sequence CarCollision::LevelComplete() {
    ads::MoreGame::ShowADOnFinish();
    rotateCamera = true;
    setActive(endingPoint, false);
    setActive(partyPack, true);
    if (platform::AudioSource* sound = celebSound.get()) sound->play();
    setKinematic(true);
    // Progress only grows: the next level opens when the highest unlocked one is completed.
    platform::PreferenceStore& prefs = runtime().preferences();
    // With 3 stored, completing level 3 stores 4, while replaying level 2 leaves the 3 alone.
    if (MenuManager::levelNumber >= prefs.getInt("UnLockedLevels", 0))
        prefs.setInt("UnLockedLevels", prefs.getInt("UnLockedLevels", 0) + 1);
    // The celebration plays for 3 seconds with the gameplay panel still up before the complete
    // panel takes its place.
    co_await platform::waitSeconds(3.0);
    setActive(gameplayPanel, false);
    setActive(completePanel, true);
    co_await platform::waitSeconds(0.5);
    // The master volume covers all sound, so a celebration sound still playing goes silent here,
    // 3.5 seconds after the finish.
    runtime().setMasterVolume(0.0f);
}

platform::Sequence CarCollision::StopRain() {
    co_await platform::waitSeconds(2.0);
    setActive(rain, false);
    setActive(waterDropsPNG, false);
}

platform::Sequence CarCollision::StopParticles() {
    co_await platform::waitSeconds(3.0);
    setActive(particles, false);
}

// The second half of Resume: gives the vehicle back to physics half a second after it was put in
// place.
platform::Sequence CarCollision::Startkinematic() {
    co_await platform::waitSeconds(0.5);
    setKinematic(false);
}

void CarCollision::Resume() {
    runtime().setTimeScale(1.0f);
    // Held before it is moved, so the vehicle does not carry its old motion into the new place;
    // Startkinematic releases it.
    setKinematic(true);
    startSequence("Startkinematic", Startkinematic());
    platform::SceneObject* point = resumObject.get();
    if (!point) {
        point = startPoint_.get();
        runtime().log().info("CarCollision on \"" + object().name() + "\": no resume point passed yet; " +
                             (point ? "continuing from the level's start point" : "continuing where the vehicle stands"));
    }
    if (point) {
        // Both position and rotation come from the point, so the way the marker faces in the scene
        // is the way the vehicle faces afterwards.
        transform().setPosition(point->transform().position());
        transform().setRotation(point->transform().rotation());
    }
    (void)reloadCargo();
}

// Puts the pieces back to the poses PickupLuggage recorded. Returns false when there was nothing
// to move, as before the first pickup, when the list is empty.
bool CarCollision::reloadCargo() {
    bool any = false;
    for (const LoadedPiece& loaded : loadedPieces_) {
        platform::SceneObject* piece = loaded.piece.get();
        if (!piece) continue;  // destroyed since: nothing to put back
        any = true;
        // Placed by code: physics starts a dynamic body placed anew from rest.
        piece->transform().setLocalPosition(loaded.localPosition);
        piece->transform().setLocalRotation(loaded.localRotation);
    }
    return any;
}

}  // namespace game

/*
 * Turns the menu's static choices into a level run, then handles failure and the scene's buttons.
 * onStarted settles level and vehicle through chooseLevel and chooseCar, poses them and hands the
 * opening to the ChangeCamPositions sequence. Delayed steps are sequences waiting in scaled time,
 * so a time scale of 0 holds them. Lost cargo is recorded in two places, the flag here and one in
 * each LevelFailed; cargoLost reads both, and Continue clears both once the cargo is back on the
 * vehicle. Leaving for the menu goes through LoadLevel, with MenuManager::next telling the menu
 * which panel to open.
 */
#include "game/game_play_manager.hpp"

#include <string>

#include "ads/more_game.hpp"
#include "game/level_failed.hpp"
#include "game/menu_manager.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/services/device_services.hpp"
#include "platform/services/native_host.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace game {

namespace {

// An empty reference is skipped, so sequences can call this after a wait even if the target has
// gone meanwhile.
void setActive(const platform::ObjectRef& ref, bool active) {
    if (platform::SceneObject* o = ref.get()) o->setActive(active);
}

/// Gives `target` the position, then the rotation, of `source`.
void copyPose(platform::SceneObject& target, const platform::SceneObject& source) {
    target.transform().setPosition(source.transform().position());
    target.transform().setRotation(source.transform().rotation());
}

// The intro lasts 3 points x 2.0 s + 0.5 s tail = 6.5 s; changing one of these three values moves
// the moment the driving camera and gameplay panel appear.
constexpr int kIntroPoints = 3;
constexpr double kIntroPointSeconds = 2.0;
constexpr double kIntroTailSeconds = 0.5;
constexpr double kReturnSeconds = 3.0;

}  // namespace

// The names here are matched as strings elsewhere. Pause schedules "PauseAds" by its registered
// name, and the three CamPos needs repeat the tags ChangeCamPositions builds from kIntroPoints, so
// a change on one side needs the same change on the other.
void GamePlayManager::describe(platform::ClassBuilder<GamePlayManager>& c) {
    c.name("GamePlayManager")
        .needs(platform::ClassNeed::reference("endPoint"))
        .needs(platform::ClassNeed::reference("mainCamera"))
        .needs(platform::ClassNeed::reference("gameplayPanel"))
        .needs(platform::ClassNeed::reference("failPanel"))
        .needs(platform::ClassNeed::reference("otherCamera"))
        .needs(platform::ClassNeed::reference("levels"))
        .needs(platform::ClassNeed::reference("cars"))
        .needs(platform::ClassNeed::reference("vehiclePositions"))
        .needs(platform::ClassNeed::component({"BoxCollider"}).trigger(true))
        .needs(platform::ClassNeed::tag("Player").in("cars"))
        .needs(platform::ClassNeed::component({"RigidBody"}).in("cars"))
        .needs(platform::ClassNeed::component({"BoxCollider"}).in("cars").trigger(false))
        .needs(platform::ClassNeed::component({"CarCollision"}).in("cars"))
        .needs(platform::ClassNeed::tag("CamPos_1").in("levels").below().active())
        .needs(platform::ClassNeed::tag("CamPos_2").in("levels").below().active())
        .needs(platform::ClassNeed::tag("CamPos_3").in("levels").below().active())
        .needs(platform::ClassNeed::tag("Pickup")
                   .in("levels")
                   .below()
                   .active()
                   .carrying({"BoxCollider"})
                   .trigger(true))
        .needs(platform::ClassNeed::tag("Goods").in("levels").below().active())
        .needs(platform::ClassNeed::tag("Resume")
                   .in("levels")
                   .below()
                   .carrying({"BoxCollider"})
                   .trigger(true)
                   .whereThereAreAny())
        .needs(platform::ClassNeed::tag("Water")
                   .in("levels")
                   .below()
                   .carrying({"BoxCollider"})
                   .trigger(true)
                   .whereThereAreAny())
        .needs(platform::ClassNeed::tag("EndingPoint")
                   .in("endPoint")
                   .below()
                   .active()
                   .carrying({"BoxCollider"})
                   .trigger(true))
        .field<&GamePlayManager::player>("player")
        .field<&GamePlayManager::endPoint>("endPoint")
        .field<&GamePlayManager::mainCamera>("mainCamera")
        .field<&GamePlayManager::gameplayPanel>("gameplayPanel")
        .field<&GamePlayManager::failPanel>("failPanel")
        .field<&GamePlayManager::otherCamera>("otherCamera")
        .field<&GamePlayManager::levels>("levels")
        .field<&GamePlayManager::cars>("cars")
        .field<&GamePlayManager::vehiclePositions>("vehiclePositions")
        .field<&GamePlayManager::carCollision>("carCollision")
        .method<&GamePlayManager::Pause>("Pause")
        .method<&GamePlayManager::PauseAds>("PauseAds")
        .method<&GamePlayManager::Resume>("Resume")
        .method<&GamePlayManager::Continue>("Continue")
        .method<&GamePlayManager::Restart>("Restart")
        .method<&GamePlayManager::Next>("Next")
        .method<&GamePlayManager::Home>("Home")
        .method<&GamePlayManager::OpenURL>("OpenURL");
}

// Converts the 1-based level number into an index: with 15 levels, 15 gives 14, while 0 or 16
// falls back to level 1 and index 0. The caller must have checked that levels is not empty, since
// the fallback index is returned even for an empty list.
std::size_t GamePlayManager::chooseLevel() {
    const int count = static_cast<int>(levels.size());
    if (MenuManager::levelNumber >= 1 && MenuManager::levelNumber <= count) return MenuManager::levelNumber - 1;
    runtime().log().info("GamePlayManager: level " + std::to_string(MenuManager::levelNumber) + " is not one of the " +
                         std::to_string(count) + " levels of this scene; playing level 1");
    // The run that follows (cargo, unlocking) is level 1's.
    MenuManager::levelNumber = 1;
    return 0;
}

// Vehicle numbers are already 0-based, so with 5 vehicles 0 to 4 pass unchanged and 5 or -1 falls
// back to 0. As with chooseLevel, an empty list must be ruled out first.
std::size_t GamePlayManager::chooseCar() {
    const int count = static_cast<int>(cars.size());
    if (MenuManager::carSelected >= 0 && MenuManager::carSelected < count) return MenuManager::carSelected;
    runtime().log().info("GamePlayManager: vehicle " + std::to_string(MenuManager::carSelected) + " is not one of the " +
                         std::to_string(count) + " vehicles of this scene; driving vehicle 0");
    // Written back so that later readers of the static, including the next load of this scene, see
    // the vehicle really driven.
    MenuManager::carSelected = 0;
    return 0;
}

void GamePlayManager::onStarted() {
    // Time scale and volume belong to the runtime and outlast a scene: a pause leaves both at 0
    // and a failed level leaves the sound muted. Restart reloads without touching them, so they
    // are put right here.
    runtime().setTimeScale(1.0f);
    runtime().setMasterVolume(1.0f);
    setActive(mainCamera, false);

    platform::SceneObject* level = nullptr;
    platform::SceneObject* start = nullptr;
    if (levels.empty()) {
        runtime().log().info("GamePlayManager: the scene lists no levels; the vehicle and ending point stay where they are");
    } else {
        const std::size_t index = chooseLevel();
        // Every level goes off before the chosen one goes on, so whatever the scene data left
        // active, tag lookups such as the intro's meet the chosen level's objects and not another
        // level's.
        for (const platform::ObjectRef& l : levels) setActive(l, false);
        level = levels[index].get();
        if (level) level->setActive(true);
        // The marker list may be shorter than the level list: with 10 markers, level 12 has index
        // 11 and start stays null, which leaves the vehicle at its scene pose.
        if (index < vehiclePositions.size()) start = vehiclePositions[index].get();
        if (!start)
            runtime().log().info("GamePlayManager: level " + std::to_string(index + 1) +
                                 " has no start marker; the vehicle starts where the scene puts it");
    }

    if (cars.empty()) {
        runtime().log().info("GamePlayManager: the scene lists no vehicles; nothing to drive");
    } else {
        // Only the chosen vehicle is touched; the others keep the state the scene gives them. If
        // its entry is empty, player and carCollision give no new target and the steps below skip
        // what they cannot resolve.
        platform::SceneObject* car = cars[chooseCar()].get();
        player = platform::ObjectRef(car);
        if (car) {
            car->setActive(true);
            carCollision = platform::ComponentRef<CarCollision>(car->getComponent<CarCollision>());
        }
    }

    // The level root doubles as the pose of the ending point, so moving a root in the scene data
    // moves the finish with it.
    if (platform::SceneObject* end = endPoint.get(); end && level) copyPose(*end, *level);
    if (platform::SceneObject* car = player.get(); car && start) copyPose(*car, *start);
    // Passed on even when start is null: the handler then has no start marker to fall back on.
    if (CarCollision* handler = carCollision.get()) handler->setStartPoint(platform::ObjectRef(start));

    // Started last because the intro finds its camera points among active objects, which requires
    // the chosen level to be on already.
    startSequence("ChangeCamPositions", ChangeCamPositions());
}

// Shows the level from up to three points with the intro camera, then hands over to the driving
// camera and the gameplay panel. A missing point or camera costs only the move, not the wait.
platform::Sequence GamePlayManager::ChangeCamPositions() {
    setActive(mainCamera, false);
    setActive(otherCamera, true);
    setActive(gameplayPanel, false);
    for (int i = 1; i <= kIntroPoints; ++i) {
        const std::string tag = "CamPos_" + std::to_string(i);
        // Looked up anew for each point by tag, CamPos_1 to CamPos_3, and only among active
        // objects.
        platform::SceneObject* point = runtime().findActiveWithTag(tag);
        platform::SceneObject* camera = otherCamera.get();
        if (point && camera) {
            copyPose(*camera, *point);
        } else if (!point) {
            // The intro keeps its length, so everything timed against it still lines up.
            runtime().log().info("GamePlayManager: no active object tagged \"" + tag +
                                 "\" for the camera intro; the intro camera stays where it is");
        }
        co_await platform::waitSeconds(kIntroPointSeconds);
    }
    co_await platform::waitSeconds(kIntroTailSeconds);
    // The intro camera goes off before the driving camera comes on, so the two are not switched on
    // together.
    setActive(otherCamera, false);
    setActive(mainCamera, true);
    setActive(gameplayPanel, true);
}

// The loss is recorded at once, while the fail panel comes 1.5 s later, so cargoLost is already
// true during the delay. The vehicle entering alone fails the level without counting as lost
// cargo.
void GamePlayManager::onTriggerEntered(platform::Collider& other) {
    const platform::SceneObject& entered = other.object();
    if (entered.compareTag("luggage")) cargoInFailureZone_ = true;
    if (entered.compareTag("Player") || entered.compareTag("luggage")) startSequence("LevelFail", LevelFail());
}

namespace {
/// Calls `f` with each cargo loss detector of the loaded scenes.
template <class F>
void forEachDetector(platform::Runtime& runtime, F&& f) {
    // Visits every object the runtime holds and filters out those whose scene is not loaded, so
    // detectors outside the running level scene neither report a loss nor get cleared.
    runtime.forEachObject([&](platform::SceneObject& o, bool sceneLoaded) {
        if (!sceneLoaded) return;
        for (const auto& c : o.components())
            if (auto* detector = dynamic_cast<LevelFailed*>(c.get())) f(*detector);
    });
}
}  // namespace

// The own flag is tested first because it spares the walk. Once walking, a single detector with a
// loss is enough, and the walk still runs to its end.
bool GamePlayManager::cargoLost() const {
    if (cargoInFailureZone_) return true;
    bool lost = false;
    forEachDetector(runtime(), [&](const LevelFailed& detector) { lost = lost || detector.cargoLost(); });
    return lost;
}

// Both records must go together: clearing only the flag would leave cargoLost true through a
// detector, and the reverse.
void GamePlayManager::forgetCargoLoss() {
    cargoInFailureZone_ = false;
    forEachDetector(runtime(), [](LevelFailed& detector) { detector.forgetCargoLoss(); });
}

// Ends the run in steps: the ad request at once, then after 1.5 s the panel swap, the mute and the
// freeze. The vehicle keeps moving during that wait.
platform::Sequence GamePlayManager::LevelFail() {
    ads::MoreGame::ShowADOnFinish();
    co_await platform::waitSeconds(1.5);
    setActive(gameplayPanel, false);
    setActive(failPanel, true);
    runtime().setMasterVolume(0.0f);
    if (platform::SceneObject* car = player.get()) {
        // A kinematic body no longer answers to forces, so the vehicle stays put behind the fail
        // panel. The disabled box collider also takes its box out of contacts and triggers.
        if (auto* body = car->getComponent<platform::RigidBody>()) body->setKinematic(true);
        if (auto* box = car->getComponent<platform::BoxCollider>()) box->setEnabled(false);
    }
    co_await platform::waitSeconds(0.5);
}

platform::Sequence GamePlayManager::LoadLevel() {
    // Must precede the wait: Home can be pressed while PauseAds holds the time scale at 0, and
    // three scaled seconds would then never pass.
    runtime().setTimeScale(1.0f);
    co_await platform::waitSeconds(kReturnSeconds);
    runtime().loadScene(0);
}

// The pause takes hold half a second after the press; until PauseAds runs, the game goes on with
// sound.
void GamePlayManager::Pause() {
    invoke("PauseAds", 0.5);
}

void GamePlayManager::PauseAds() {
    runtime().setMasterVolume(0.0f);
    runtime().setTimeScale(0.0f);
    runtime().log().info("点击暂停按钮这里弹出");
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowPause");
}

// Undoes exactly what PauseAds set and moves nothing; putting the vehicle back is the work of
// Continue.
void GamePlayManager::Resume() {
    runtime().setMasterVolume(1.0f);
    runtime().setTimeScale(1.0f);
}

// The loss records are cleared only when the handler had cargo to put back. Before the pickup
// cargoLoaded is false, so a recorded loss stays.
void GamePlayManager::Continue() {
    if (CarCollision* handler = carCollision.get()) {
        handler->Resume();
        // The vehicle carries its cargo again, as it was loaded: what was lost is lost no more.
        if (handler->cargoLoaded()) forgetCargoLoss();
    } else {
        runtime().log().info("GamePlayManager: Continue has no vehicle to put back; time runs again");
        runtime().setTimeScale(1.0f);
    }
}

// The level and vehicle choices are statics and survive the reload, so onStarted builds the same
// run again.
void GamePlayManager::Restart() {
    runtime().log().info("点击暂停的重来按钮这里弹出");
    runtime().reloadActiveScene();
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowPause");
}

// Does not advance levelNumber itself: the flag makes the menu open on its levels panel, where the
// player picks the next level.
void GamePlayManager::Next() {
    MenuManager::next = true;
    startSequence("LoadLevel", LoadLevel());
    runtime().log().info("点击下一关弹出广告");
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowNext");
}

void GamePlayManager::Home() {
    // Cleared explicitly because the static may still be true from an earlier Next, which would
    // open the levels panel instead of the main menu.
    MenuManager::next = false;
    startSequence("LoadLevel", LoadLevel());
    runtime().log().info("点击暂停的菜单后这里弹出");
    platform::callHost(runtime(), platform::HostPolicy::Propagating, "ShowPause");
}

void GamePlayManager::OpenURL(std::string URL) {
    // The opener refuses addresses that could be read as options, and logs why.
    (void)runtime().opener().open(URL);
}

}  // namespace game

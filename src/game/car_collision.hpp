#pragma once
// The vehicle trigger handler, on every vehicle of the gameplay scene (the active vehicle's one
// does the work). It reacts to the trigger volumes the vehicle drives into: the pickup point
// loads the level's cargo, the ending point completes the level, water starts a short rain and
// resume points record where Resume() puts the vehicle back. It never drives the vehicle: it
// holds it still or releases it through its rigid body's kinematic flag, moves it, and switches
// scene objects on and off.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "platform/scene/component_class.hpp"

namespace platform {
class AudioSource;
class Collider;
}  // namespace platform

namespace game {

class CarCollision : public platform::Component {
public:
    platform::ObjectRef mainCamera;     ///< driving camera, carries the follow camera
    platform::ObjectRef gameplayPanel;  ///< hidden at completion
    platform::ObjectRef completePanel;
    platform::ObjectRef particles;  ///< shown for 3 s when a resume point is passed
    platform::ObjectRef partyPack;  ///< celebration effect
    platform::ObjectRef endingPoint;
    platform::ObjectRef rain;
    platform::ObjectRef waterDropsPNG;
    // Cargo loads on this vehicle, inactive at start; the level number picks one.
    platform::ObjectRef box;       ///< levels 1, 6, 11
    platform::ObjectRef wood;      ///< levels 2, 7, 12
    platform::ObjectRef cement;    ///< levels 3, 8, 13
    platform::ObjectRef cylinder;  ///< levels 4, 9, 14
    platform::ObjectRef blocks;    ///< levels 5, 10, 15
    platform::ObjectRef loadLuggagePanel;  ///< shown while the cargo is loaded
    platform::ObjectRef resumObject;       ///< the last resume point passed; empty until then
    platform::ComponentRef<platform::AudioSource> celebSound;
    bool rotateCamera = false;  ///< set at completion; the camera orbit then runs every frame

    static void describe(platform::ClassBuilder<CarCollision>& c);

    /// Continue from the last resume point: time runs again, the vehicle is put on the point and
    /// held for 0.5 s of scaled time, and the cargo loaded at the pickup is back on it as it was
    /// loaded, at rest (a load that slid off would otherwise fall beside the vehicle again).
    void Resume();

    /// Puts every piece of the loaded cargo back where the pickup placed it on the vehicle, at
    /// rest. Returns whether there was any cargo loaded to put back.
    bool reloadCargo();
    /// Whether the pickup has loaded cargo onto this vehicle in this level run.
    [[nodiscard]] bool cargoLoaded() const { return !loadedPieces_.empty(); }

    /// Where Resume() puts the vehicle while no resume point has been passed (the level's start
    /// marker, given by the level set-up). Not a scene field.
    void setStartPoint(platform::ObjectRef marker) { startPoint_ = marker; }

    /// The cargo load `levelNumber` asks for, or nullptr for a number outside 1 to 15.
    [[nodiscard]] platform::SceneObject* cargoFor(int levelNumber) const;

    void onTriggerEntered(platform::Collider& other) override;
    void frameStep() override;

private:
    platform::Sequence PickupLuggage();
    platform::Sequence LevelComplete();
    platform::Sequence StopRain();
    platform::Sequence StopParticles();
    platform::Sequence Startkinematic();

    void setKinematic(bool kinematic);

    platform::ObjectRef startPoint_;

    /// A cargo piece as the pickup placed it: its pose in its parent's frame.
    struct LoadedPiece {
        platform::ObjectRef piece;
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<LoadedPiece> loadedPieces_;  ///< filled when the cargo is loaded
};

}  // namespace game

#pragma once
// The gameplay scene's manager. When it starts it builds the level run from the selection
// values: only the chosen level's content shows, the chosen vehicle is activated and put on the
// level's start marker, the ending point goes to the level's pose, and a 6.5 s camera intro runs
// before the gameplay panel shows. It carries the operations the scene's buttons call, and its own
// object's trigger volume is the failure zone: the vehicle or a cargo piece entering it fails the
// level.
//
// Host calls: the four direct ones (pause, restart, next, home) use the propagating policy and
// come after the operation's own effects, so a failing host leaves those effects done and the
// error goes on to the engine, which logs it. The fail sequence's ad request is silent.

#include <string>
#include <vector>

#include "game/car_collision.hpp"
#include "platform/scene/component_class.hpp"

namespace platform {
class Collider;
}

namespace game {

class GamePlayManager : public platform::Component {
public:
    platform::ObjectRef player;  ///< the active vehicle, chosen by the set-up
    platform::ObjectRef endPoint;
    platform::ObjectRef mainCamera;  ///< the driving camera; off during the intro
    platform::ObjectRef gameplayPanel;
    platform::ObjectRef failPanel;
    platform::ObjectRef otherCamera;  ///< the intro camera
    /// One root per level (index = level number - 1): the level's content, and the ending
    /// point's pose for that level.
    std::vector<platform::ObjectRef> levels;
    /// Every vehicle of the scene, in the menu carousel's order.
    std::vector<platform::ObjectRef> cars;
    /// One start marker per level (index = level number - 1): the vehicle's start pose.
    std::vector<platform::ObjectRef> vehiclePositions;
    platform::ComponentRef<CarCollision> carCollision;  ///< the handler on `player`

    static void describe(platform::ClassBuilder<GamePlayManager>& c);

    void Pause();
    void PauseAds();
    void Resume();
    void Continue();
    void Restart();
    void Next();
    void Home();
    void OpenURL(std::string URL);

    /// Whether the game counts the level's cargo as lost: a cargo piece (tag "luggage") has
    /// entered the failure zone, or touched a cargo loss detector (LevelFailed) of the loaded
    /// scenes, since this scene was loaded or the player last continued with the cargo put back
    /// on the vehicle. It walks the scene: not for every frame.
    [[nodiscard]] bool cargoLost() const;

    void onStarted() override;
    void onTriggerEntered(platform::Collider& other) override;

private:
    platform::Sequence ChangeCamPositions();
    platform::Sequence LevelFail();
    platform::Sequence LoadLevel();

    /// Index into `levels` and `vehiclePositions` for the chosen level; falls back to level 1
    /// (and says so) when the choice is not one of this scene's levels.
    [[nodiscard]] std::size_t chooseLevel();
    [[nodiscard]] std::size_t chooseCar();
    /// Clears the records of lost cargo, this manager's and its scene's detectors'.
    void forgetCargoLoss();

    bool cargoInFailureZone_ = false;
};

}  // namespace game

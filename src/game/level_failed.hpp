#pragma once
// The cargo loss detector, on objects the cargo must never touch (the ground beside the road,
// obstacles). A cargo piece (tag "luggage") colliding with its object fails the level after
// 1.5 s of scaled time: the fail panel replaces the gameplay panel, the game is muted and the
// vehicle frozen. Unlike the failure zone it asks the host for nothing and leaves the vehicle's
// box collider enabled.

#include "platform/scene/component_class.hpp"

namespace platform {
struct Collision;
}

namespace game {

class LevelFailed : public platform::Component {
public:
    platform::ObjectRef gameplayPanel;
    platform::ObjectRef failPanel;
    platform::ObjectRef player;  ///< the vehicle, looked up by its tag when the component starts

    static void describe(platform::ClassBuilder<LevelFailed>& c);

    void onStarted() override;
    void onCollisionEntered(const platform::Collision& collision) override;

    /// A cargo piece has touched this detector since it was made: the cargo is lost.
    [[nodiscard]] bool cargoLost() const { return cargoLost_; }
    /// The lost cargo is back on the vehicle (the player continued): no loss counts any more.
    void forgetCargoLoss() { cargoLost_ = false; }

private:
    platform::Sequence LevelFail();

    bool cargoLost_ = false;
};

}  // namespace game

#pragma once
// The menu scene's manager. At start it restores the menu's start state (time and volume back to
// normal, the level buttons that the stored progress unlocks, the panel to open on); its buttons
// browse the vehicle carousel, choose the vehicle on show, unlock a locked one by a reward video,
// choose a level (the gameplay scene loads 3 s of scaled time later) and open the host's "more"
// page. Every frame the menu camera orbits the showcase object tagged "Player".
//
// Its class-level selection values carry the player's choice of level and vehicle, and the flag
// that opens the menu on the level grid, from scene to scene for the life of the process; they
// are never stored.
//
// Host calls: each carousel step first asks for the carousel ad (silent policy); "ShowStart" and
// "ShowMore" use the propagating policy and come last, so a failing host leaves the operation's
// own effects done (a load timer already started runs on) and the error goes on to the engine.

#include <cstdint>
#include <vector>

#include "platform/scene/component_class.hpp"

namespace platform {
class Button;
}

namespace game {

class MenuManager : public platform::Component {
public:
    /// Chosen level, counted from 1; 0 while no level has been chosen in this process.
    static std::int32_t levelNumber;
    /// Chosen vehicle, counted from 0, in the carousel's order (the gameplay scene's order too).
    static std::int32_t carSelected;
    /// True: the menu scene opens on the level grid instead of the main menu panel.
    static bool next;

    /// The showcase point the camera orbits: the active object tagged "Player", found at start.
    platform::ObjectRef player;
    platform::ObjectRef mainMenuPanel;
    platform::ObjectRef levelsPanel;
    platform::ObjectRef mainCamera;
    /// The carousel's vehicle models in vehicle index order (the gameplay scene's order).
    std::vector<platform::ObjectRef> cars;
    /// The level grid's buttons: index i is the button of level i + 1.
    std::vector<platform::ComponentRef<platform::Button>> levelButtons;
    /// The carousel index: which entry of `cars` is on show.
    std::int32_t temp = 0;
    /// The unlock-by-video button, shown exactly while the vehicle on show is locked.
    platform::ObjectRef ADUnlockBtn;

    /// Orbit speeds in degrees per second of scaled time: about the world's vertical axis, then
    /// about the world's x axis (the tilt is never undone, so it adds up while the menu is up).
    static constexpr float kOrbitYawSpeed = 20.0f;
    static constexpr float kOrbitTiltSpeed = 2.0f;
    /// Scaled seconds from a level choice to the gameplay scene's load.
    static constexpr double kLoadDelay = 3.0;
    /// Build index of the gameplay scene.
    static constexpr int kGameplayScene = 1;

    static void describe(platform::ClassBuilder<MenuManager>& c);
    /// Back to the values a fresh process starts with.
    static void resetSelection();

    void NextCar();
    void PrevCar();
    void SelectVehicle();
    void OnADUnlockBtnClick();
    void LevelSelction(int index);
    void ShowMore();

    void onStarted() override;
    void frameStep() override;

private:
    platform::Sequence LevelAds();

    /// Steps `temp` by +1 or -1 around the carousel, after the carousel ad.
    void stepCarousel(int direction, bool logFlag);
    /// Shows the unlock button exactly while the vehicle at `temp` is locked.
    void showUnlockButtonFor(std::int32_t index);
    /// One log line for each scene reference that leads nowhere; the menu skips what needs it.
    void reportMissingContent();
    /// Hides every vehicle model, then shows the one at `temp`.
    void showVehicle(std::int32_t index);
};

}  // namespace game

#pragma once
// Autoplay (cargo-game --autoplay): plays the game as a player would, from a fresh store. It
// starts the menu, chooses the vehicle (unlocking it through the host's answer to the reward
// video where it is locked), chooses each level in turn on the level grid, drives it on the
// vehicle controller's autopilot through the level's waypoints (the children of its "Waypoints"
// object: along the road through the pickup and the resume points to the ending point) with real
// physics, the cargo on board, and goes back to the grid through Next. Every
// press goes through the interface event system at the control's place on screen.
//
// The loop runs the session's steps through a FrameRunner: headless it only steps; a window front
// end, whose drawer is attached to the session, also shows each frame and keeps real speed.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/log.hpp"
#include "platform/services/native_host.hpp"

namespace session {
class Session;
}

namespace tools {

class ScenarioWorld;

/// Runs one step of the session (and, in a window, shows it).
using FrameRunner = std::function<void(session::Session&)>;

struct AutoplaySettings {
    /// Level numbers in order; empty: every level of the menu's grid.
    std::vector<int> levels;
    /// Carousel index of the vehicle.
    int vehicle = 0;
    /// Game seconds a level may take from the end of its camera intro before it counts as failed.
    double driveLimitSeconds = 120.0;
};

struct LevelResult {
    int level = 0;
    int vehicle = 0;
    /// Game seconds from the end of the camera intro to the arrival at the ending point (or to
    /// the failure).
    double seconds = 0.0;
    /// The level was driven (false when it could not be chosen or started).
    bool played = false;
    /// The level's cargo was loaded and the game counts none of it lost (a piece in the failure
    /// zone or against a cargo loss detector: GamePlayManager::cargoLost).
    bool cargoKept = false;
    bool completed = false;
    /// Host calls made from the level's choice to the return to the menu.
    std::size_t hostCalls = 0;
    /// Why the level failed, when it did.
    std::string reason;
};

struct AutoplayReport {
    std::vector<LevelResult> levels;
    /// Set when the game could not be played on (a scene did not load, a control was missing).
    std::string error;
    [[nodiscard]] bool allCompleted() const;
};

/// Plays in `world`, which must have no scene loaded yet. Each level's line goes to `progress` as
/// soon as the level ends.
[[nodiscard]] AutoplayReport autoplay(ScenarioWorld& world, const AutoplaySettings& settings,
                                      const FrameRunner& runFrame, std::ostream& progress);

/// "level 1  vehicle 0  12.35 s  cargo kept  completed  host calls 4"
[[nodiscard]] std::string describe(const LevelResult& result);

struct AutoplayRun {
    std::filesystem::path buildList;
    /// The folder of stored resources; none: the game's own.
    std::optional<std::filesystem::path> resources;
    AutoplaySettings settings;
    /// Sinks that also receive every log line.
    std::vector<std::shared_ptr<platform::LogSink>> logSinks;
    /// A host that sees every host call beside autoplay's own (MirroredNativeHost).
    std::shared_ptr<platform::NativeHost> hostMirror;
};

/// The --autoplay mode: a fresh store in a temporary folder, the scenario world's clock and host,
/// each step run by `runFrame` (null: headless, the step alone). 0 when every level asked for
/// was completed, 1 otherwise, 2 when the game cannot be set up.
[[nodiscard]] int runAutoplay(const AutoplayRun& run, std::ostream& out, std::ostream& err,
                              const FrameRunner& runFrame = nullptr);

}  // namespace tools

#pragma once
// The command line of cargo-game.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace app {

struct AppOptions {
    bool headless = false;
    /// A scenario to run (implies a headless run).
    std::optional<std::filesystem::path> scenario;
    /// The build list; the game's own list when not given.
    std::filesystem::path scenes;
    /// The preference store file; nullopt: the player's default store for a plain run, a fresh
    /// temporary store for a scenario.
    std::optional<std::filesystem::path> prefs;
    /// A file that gets one line per host call of the run (HostTraceFile).
    std::optional<std::filesystem::path> hostTrace;
    /// The folder of stored resources; nullopt: the game's own resource folder.
    std::optional<std::filesystem::path> resources;
    /// Length of a plain headless run, in frames of 1/60 s; with `screenshot`, the frames drawn
    /// before the picture is taken.
    int frames = 600;
    /// Draw `frames` frames in the window (offscreen without a display), write the last one to
    /// this PNG file and exit.
    std::optional<std::filesystem::path> screenshot;
    /// Wait for the display's refresh before each frame (off: as fast as it draws, to measure).
    bool vsync = true;
    /// The window's size in pixels at the start.
    glm::ivec2 windowSize{1280, 720};
    /// The assets folder (scenes, resources) to use instead of the one found beside the program.
    std::optional<std::filesystem::path> assets;
    /// --check: the scene files to check; empty: every scene of the build list.
    std::optional<std::vector<std::filesystem::path>> check;
    /// --autoplay, with the levels to play in order (empty: every level of the menu's grid) and
    /// the vehicle's carousel index (0 when not given).
    bool autoplay = false;
    std::vector<int> levels;
    int vehicle = 0;
    /// --window: play in the window at real speed.
    bool window = false;
    /// --record: the scenario file the session is written to.
    std::optional<std::filesystem::path> record;
    /// --player: the desktop host's answer to the real-name check ("adult", "minor",
    /// "unregistered"), given without asking; nullopt: the window asks.
    std::optional<std::string> player;
    /// --host-config: the desktop host's settings file instead of the one in the config folder.
    std::optional<std::filesystem::path> hostConfig;
};

/// What the command line asks for: options to run with, or an exit code after help, a version
/// or a usage error has been printed.
using ParsedCommandLine = std::variant<AppOptions, int>;

/// The program's version, as --version prints it.
[[nodiscard]] const char* versionText();

/// The build list shipped with the game.
[[nodiscard]] std::filesystem::path defaultBuildList();

/// "1,2,3": level numbers from 1 up, in the order given; nullopt when the text is not that.
[[nodiscard]] std::optional<std::vector<int>> parseLevelList(std::string_view text);

/// Reads argv. Help goes to `out`; usage errors go to `err` and give exit code 2.
[[nodiscard]] ParsedCommandLine parseCommandLine(int argc, const char* const* argv,
                                                 std::ostream& out, std::ostream& err);

}  // namespace app

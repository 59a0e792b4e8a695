#pragma once
// The command line of cargo-game.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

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
    /// Length of a plain headless run, in frames of 1/60 s.
    int frames = 600;
};

/// What the command line asks for: options to run with, or an exit code after help, a version
/// or a usage error has been printed.
using ParsedCommandLine = std::variant<AppOptions, int>;

/// The build list shipped with the game.
[[nodiscard]] std::filesystem::path defaultBuildList();

/// Reads argv. Help goes to `out`; usage errors go to `err` and give exit code 2.
[[nodiscard]] ParsedCommandLine parseCommandLine(int argc, const char* const* argv,
                                                 std::ostream& out, std::ostream& err);

}  // namespace app

#pragma once
// The command line's tools beside playing: the scene checker, autoplay and recording. Each is
// code of its own file; this only picks the one the options ask for.

#include <optional>

#include "app/app_options.hpp"
#include "app/cargo_game.hpp"
#include "tools/autoplay.hpp"

namespace app {

/// The exit code of the tool the options ask for; nullopt when they ask for none.
[[nodiscard]] std::optional<int> runToolMode(const AppOptions& options, const RunHooks& hooks);

/// What --autoplay with these options plays: levels, vehicle, build list and resources, the
/// hooks' log sinks and host beside autoplay's own.
[[nodiscard]] tools::AutoplayRun autoplayRun(const AppOptions& options, const RunHooks& hooks);

}  // namespace app

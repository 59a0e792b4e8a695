#pragma once
// The cargo-game program: reads the command line and runs the game headless, or a scenario.
// main() registers the component classes first; a test build registers its fixtures too.

namespace app {

/// Exit codes: 0 done (scenario passed); 1 a scenario expectation failed or the run could not
/// go on; 2 a usage error, an unusable scenario or build list, or no front end for the request.
[[nodiscard]] int runCargoGame(int argc, const char* const* argv);

}  // namespace app

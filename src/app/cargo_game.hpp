#pragma once
// The cargo-game program: reads the command line and runs the game headless, or a scenario.
// main() registers the component classes first; a test build registers its fixtures too.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/services/native_host.hpp"

namespace platform {
class Runtime;
}

namespace app {

/// What an embedding program (the Java bridge) gives a run of the command line beside it.
struct RunHooks {
    /// The host of a plain headless run (none: every host call fails as off a device). A
    /// scenario plays its own scripted host, which alone decides whether a call succeeds; this
    /// host then sees every call beside it (MirroredNativeHost).
    std::shared_ptr<platform::NativeHost> host;
    /// Sinks that also receive every log line of the run.
    std::vector<std::shared_ptr<platform::LogSink>> logSinks;
    /// Runs before each frame of a plain headless run, on the thread of the run.
    std::function<void(platform::Runtime&)> beforeFrame;
};

/// Exit codes: 0 done (scenario passed); 1 a scenario expectation failed or the run could not
/// go on; 2 a usage error, an unusable scenario or build list, or no front end for the request.
[[nodiscard]] int runCargoGame(int argc, const char* const* argv);
[[nodiscard]] int runCargoGame(int argc, const char* const* argv, const RunHooks& hooks);

}  // namespace app

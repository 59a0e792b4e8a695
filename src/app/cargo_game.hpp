#pragma once
// The cargo-game program: reads the command line and runs the game headless, a scenario or a
// tool; the window, where the program has one, comes in through RunHooks. main() registers the
// component classes first; a test build registers its fixtures too.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/services/native_host.hpp"

namespace session {
class AnswerSource;
}

namespace app {
struct AppOptions;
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
    /// Host answers that arrive outside the frames of a plain headless run (from another
    /// thread); delivered before each frame. Not owned.
    session::AnswerSource* answers = nullptr;
    /// The game in a window, for a run that is not headless; none: this program has no window
    /// and such a run is refused with one line (exit 2), a --screenshot drawn offscreen instead.
    std::function<int(const AppOptions&)> window;
    /// Autoplay shown in the window (--autoplay --window); none: refused as above.
    std::function<int(const AppOptions&, const RunHooks&)> autoplayInWindow;
};

/// Exit codes: 0 done (scenario passed); 1 a scenario expectation failed or the run could not
/// go on; 2 a usage error, an unusable scenario or build list, or no front end for the request.
[[nodiscard]] int runCargoGame(int argc, const char* const* argv);
[[nodiscard]] int runCargoGame(int argc, const char* const* argv, const RunHooks& hooks);

}  // namespace app

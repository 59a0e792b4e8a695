/*
 * Parses the command line once and passes it to a single way of running: a tool mode, a scenario,
 * the window hook, an offscreen screenshot or a plain headless run, tried in that order, so an
 * earlier match hides the later ones. The screenshot and the headless run both build their game
 * through headlessSession, which returns null and leaves the exit code in its status argument.
 * Host mirrors are collected before the choice and wrapped around the session's host, or handed to
 * the scenario runner. Exceptions from setup steps become one line on stderr and a nonzero code.
 */
#include "app/cargo_game.hpp"

#include <iostream>
#include <memory>
#include <optional>

#include <algorithm>

#include "app/app_options.hpp"
#include "app/run_setup.hpp"
#include "app/tool_modes.hpp"
#include "platform/core/asset_root.hpp"
#include "render/offscreen_drawer.hpp"
#include "session/session.hpp"
#include "session/session_services.hpp"
#include "tools/host_mirror.hpp"
#include "tools/scenario_runner.hpp"
#include "tools/temporary_folder.hpp"

namespace app {

namespace {

// The hook's host arrives here inside the mirrors, not as the host that answers, so the script's
// outcomes do not depend on it.
int runScenarioMode(const AppOptions& options, const RunHooks& hooks,
                    const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors) {
    tools::ScenarioSettings settings;
    settings.buildList = options.scenes;
    if (options.resources) settings.resources = *options.resources;
    settings.echo.push_back(std::make_shared<platform::StderrLogSink>());
    settings.echo.insert(settings.echo.end(), hooks.logSinks.begin(), hooks.logSinks.end());
    settings.hostMirrors = mirrors;
    // Declared outside the try block so that the temporary folder outlives the scenario run;
    // inside it, the folder object would be destroyed before the run opened its preference file.
    // It stays empty when a preference file was given.
    std::optional<tools::TemporaryFolder> folder;
    try {
        if (options.prefs) {
            settings.prefsFile = *options.prefs;
        } else {
            folder.emplace("cargo-game-scenario");
            settings.prefsFile = folder->path() / "preferences.db";
        }
    } catch (const std::exception& e) {
        std::cerr << "cargo-game: " << e.what() << "\n";
        return 2;
    }
    return static_cast<int>(tools::runScenarioFile(*options.scenario, settings, std::cout, std::cerr));
}

/// Draws the frame it is asked for into a picture: the offscreen drawer behind a session.
class PictureDrawer final : public session::FrameDrawer {
public:
    explicit PictureDrawer(render::OffscreenDrawer& drawer) : drawer_(drawer) {}
    void drawFrame(platform::Runtime& runtime, glm::ivec2 screen) override {
        picture = drawer_.draw(runtime, screen);
    }
    // Holds the most recent frame only; each draw replaces it.
    render::RgbaImage picture;

private:
    render::OffscreenDrawer& drawer_;
};

/// The session of a run without a window: the command line's build list and services, the host
/// of the hooks (or none) with the trace files beside it, and the first scene loaded. nullopt
/// after one line on stderr, with the exit code in `status`.
std::unique_ptr<session::Session> headlessSession(
    const AppOptions& options, const RunHooks& hooks,
    const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors, glm::ivec2 screen,
    int& status) {
    // Reading the list comes before any service is made, so an unusable list ends the run with 2
    // and no preference store or log is set up.
    std::optional<platform::BuildList> buildList = readBuildList(options, std::cerr);
    if (!buildList) {
        status = 2;
        return nullptr;
    }
    std::vector<std::shared_ptr<platform::LogSink>> sinks = {
        std::make_shared<platform::StderrLogSink>()};
    sinks.insert(sinks.end(), hooks.logSinks.begin(), hooks.logSinks.end());
    session::SessionSetup setup;
    try {
        setup.services = runServices(options, session::makeLog(sinks));
        // The hook's host must replace the default one before the mirrors are wrapped around it;
        // in the other order this assignment would throw the wrapping away and the trace would see
        // no calls.
        if (hooks.host) setup.services.host = hooks.host;
        setup.services.host = tools::withMirrors(setup.services.host, mirrors);
    } catch (const std::exception& e) {
        std::cerr << "cargo-game: " << e.what() << "\n";
        status = 1;
        return nullptr;
    }
    setup.buildList = std::move(*buildList);
    setup.screen = screen;
    auto game = std::make_unique<session::Session>(std::move(setup));
    game->setAnswerSource(hooks.answers);
    std::string error;
    if (!game->loadFirstScene(0, error)) {
        // A scene that was there and did not load has said why through the log already.
        if (!game->runtime().buildList().at(0)) std::cerr << "cargo-game: " << error << "\n";
        status = 1;
        return nullptr;
    }
    return game;
}

// A frame count of zero or less still loads the first scene and returns 0, without a single step.
int runHeadless(const AppOptions& options, const RunHooks& hooks,
                const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors) {
    int status = 0;
    auto game = headlessSession(options, hooks, mirrors, options.windowSize, status);
    if (!game) return status;
    for (int i = 0; i < options.frames; ++i) game->step();
    return 0;
}

/// --screenshot where the program has no window: the frames are drawn on a GL context of the
/// run's own (EGL, no display), the last one written as the window would have shown it.
int runOffscreenScreenshot(const AppOptions& options, const RunHooks& hooks,
                           const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors) {
    std::unique_ptr<render::OffscreenDrawer> drawer;
    try {
        // Made before the session, so a machine without a usable GL context fails before any scene
        // is loaded.
        drawer = std::make_unique<render::OffscreenDrawer>(render::ShaderTarget::Es30);
    } catch (const std::exception& e) {
        std::cerr << "cargo-game: --screenshot has no window here and no GL context of its own: "
                  << e.what() << "\n";
        return 1;
    }
    int status = 0;
    auto game = headlessSession(options, hooks, mirrors, options.windowSize, status);
    if (!game) return status;
    PictureDrawer pictures(*drawer);
    // At least one frame is drawn, so there is a picture to write even when zero frames are asked
    // for.
    const int frames = std::max(options.frames, 1);
    for (int i = 0; i < frames; ++i) {
        // Attached just before the last step, so earlier frames advance the game without being
        // drawn: with 3 frames, steps 0 and 1 run undrawn and step 2 fills the picture.
        if (i + 1 == frames) game->attachDrawer(&pictures);
        game->step();
    }
    // Locals are destroyed in reverse order, so the picture drawer goes before the session, which
    // must not keep a pointer to it.
    game->attachDrawer(nullptr);
    if (!render::writePng(*options.screenshot, pictures.picture)) {
        std::cerr << "cargo-game: cannot write " << options.screenshot->string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int runCargoGame(int argc, const char* const* argv) {
    return runCargoGame(argc, argv, RunHooks{});
}

int runCargoGame(int argc, const char* const* argv, const RunHooks& hooks) {
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, std::cout, std::cerr);
    if (const int* code = std::get_if<int>(&parsed)) return *code;
    const AppOptions& options = std::get<AppOptions>(parsed);
    // Must precede the tool modes and every run below, so that they look for assets in the chosen
    // folder.
    if (options.assets) platform::setAssetRoot(*options.assets);
    // Tests whether a code is present, not its value: a tool that finished with 0 ends the program
    // here too.
    if (auto code = runToolMode(options, hooks)) return *code;
    std::vector<std::shared_ptr<platform::NativeHost>> mirrors;
    if (options.hostTrace) {
        try {
            mirrors.push_back(std::make_shared<tools::HostTraceFile>(*options.hostTrace));
        } catch (const std::exception& e) {
            std::cerr << "cargo-game: " << e.what() << "\n";
            return 2;
        }
    }
    if (options.scenario) {
        // The hook's host goes ahead of the trace file in the list.
        if (hooks.host) mirrors.insert(mirrors.begin(), hooks.host);
        return runScenarioMode(options, hooks, mirrors);
    }
    if (!options.headless) {
        if (hooks.window) return hooks.window(options);
        if (options.screenshot) return runOffscreenScreenshot(options, hooks, mirrors);
        std::cerr << "cargo-game: this build has no window; run it with --headless, a scenario "
                     "or --screenshot\n";
        return 2;
    }
    return runHeadless(options, hooks, mirrors);
}

}  // namespace app

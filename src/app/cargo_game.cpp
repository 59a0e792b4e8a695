/*
 * Turns the command line into one run of the game and hands back the process exit code. The
 * arguments are parsed first, then the asset folder is set, and a tool mode gets the first chance
 * to take the run. What is left goes to a scenario, to the desktop window or to a plain headless
 * loop, in that order of precedence. The headless and scenario paths share the list of host
 * mirrors built here, and both turn set-up exceptions into a message on stderr and a non-zero
 * code.
 */
#include "app/cargo_game.hpp"

#include <iostream>
#include <memory>
#include <optional>

#include "app/app_options.hpp"
#include "app/desktop/desktop_game.hpp"
#include "app/game_runtime.hpp"
#include "app/host_mirror.hpp"
#include "app/scenario_runner.hpp"
#include "app/temporary_folder.hpp"
#include "app/tool_modes.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/scene/resources.hpp"
#include "platform/services/sqlite_preference_store.hpp"

namespace app {

namespace {

int runScenarioMode(const AppOptions& options, const RunHooks& hooks,
                    const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors) {
    ScenarioSettings settings;
    settings.buildList = options.scenes;
    if (options.resources) settings.resources = *options.resources;
    settings.echo.push_back(std::make_shared<platform::StderrLogSink>());
    settings.echo.insert(settings.echo.end(), hooks.logSinks.begin(), hooks.logSinks.end());
    settings.hostMirrors = mirrors;
    // Declared outside the try block so that the folder object lives until the scenario has
    // finished: prefsFile points into it.
    std::optional<TemporaryFolder> folder;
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
    return static_cast<int>(runScenarioFile(*options.scenario, settings, std::cout, std::cerr));
}

// Gives 2 when the build list cannot be read, 1 when the services or the first scene fail, and 0
// once the frames have run.
int runHeadless(const AppOptions& options, const RunHooks& hooks,
                const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors) {
    const std::optional<platform::BuildList> buildList = readBuildList(options, std::cerr);
    if (!buildList) return 2;
    std::vector<std::shared_ptr<platform::LogSink>> sinks = {
        std::make_shared<platform::StderrLogSink>()};
    sinks.insert(sinks.end(), hooks.logSinks.begin(), hooks.logSinks.end());
    platform::Services services;
    try {
        services = runServices(options, makeLog(sinks));
        // A hook's host replaces the one from runServices, and must do so before the mirrors are
        // attached, or they would be attached to the host being dropped.
        if (hooks.host) services.host = hooks.host;
        services.host = withMirrors(services.host, mirrors);
    } catch (const std::exception& e) {
        std::cerr << "cargo-game: " << e.what() << "\n";
        return 1;
    }
    auto runtime = createGameRuntime(std::move(services), *buildList);
    std::string error;
    if (!loadFirstScene(*runtime, 0, error)) {
        // A scene that was there and did not load has said why through the log already.
        if (!runtime->buildList().at(0)) std::cerr << "cargo-game: " << error << "\n";
        return 1;
    }
    // The default of 600 frames at 1/60 s plays 10 s; a count of zero or less loads the scene and
    // succeeds without a frame.
    for (int i = 0; i < options.frames; ++i) {
        if (hooks.beforeFrame) hooks.beforeFrame(*runtime);
        runtime->frame();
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
    if (options.assets) platform::setAssetRoot(*options.assets);
    // Tests whether a code is present, not its value, so a tool mode that ends with 0 also stops
    // here.
    if (auto code = runToolMode(options, hooks)) return *code;
    std::vector<std::shared_ptr<platform::NativeHost>> mirrors;
    if (options.hostTrace) {
        try {
            mirrors.push_back(std::make_shared<HostTraceFile>(*options.hostTrace));
        } catch (const std::exception& e) {
            std::cerr << "cargo-game: " << e.what() << "\n";
            return 2;
        }
    }
    if (options.scenario) {
        // Here the hook's host joins as a mirror, ahead of the trace file, whereas a headless run
        // uses it as the host itself.
        if (hooks.host) mirrors.insert(mirrors.begin(), hooks.host);
        return runScenarioMode(options, hooks, mirrors);
    }
    if (!options.headless) return runDesktop(options);
    return runHeadless(options, hooks, mirrors);
}

}  // namespace app

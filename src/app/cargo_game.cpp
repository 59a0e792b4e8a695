#include "app/cargo_game.hpp"

#include <iostream>
#include <memory>
#include <optional>

#include "app/app_options.hpp"
#include "app/desktop/desktop_game.hpp"
#include "app/game_runtime.hpp"
#include "app/scenario_runner.hpp"
#include "app/temporary_folder.hpp"
#include "platform/services/sqlite_preference_store.hpp"

namespace app {

namespace {

int runScenarioMode(const AppOptions& options) {
    ScenarioSettings settings;
    settings.buildList = options.scenes;
    settings.echo.push_back(std::make_shared<platform::StderrLogSink>());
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

int runHeadless(const AppOptions& options) {
    platform::BuildList buildList;
    try {
        buildList = platform::BuildList::fromFile(options.scenes);
    } catch (const std::exception& e) {
        std::cerr << "cargo-game: " << e.what() << "\n";
        return 2;
    }
    const std::shared_ptr<platform::LogSink> sinks[] = {
        std::make_shared<platform::StderrLogSink>()};
    platform::Services services;
    try {
        const std::filesystem::path prefs =
            options.prefs ? *options.prefs : platform::defaultPreferencePath(kGameName);
        services = headlessServices(prefs, makeLog(sinks));
    } catch (const std::exception& e) {
        std::cerr << "cargo-game: " << e.what() << "\n";
        return 1;
    }
    auto runtime = createGameRuntime(std::move(services), buildList);
    std::string error;
    if (!loadFirstScene(*runtime, 0, error)) {
        std::cerr << "cargo-game: " << error << "\n";
        return 1;
    }
    runtime->frames(options.frames);
    return 0;
}

}  // namespace

int runCargoGame(int argc, const char* const* argv) {
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, std::cout, std::cerr);
    if (const int* code = std::get_if<int>(&parsed)) return *code;
    const AppOptions& options = std::get<AppOptions>(parsed);
    if (options.scenario) return runScenarioMode(options);
    if (!options.headless) return runDesktop(options);
    return runHeadless(options);
}

}  // namespace app

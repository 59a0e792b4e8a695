#pragma once
// Building a runtime for the game: its services, its build list and where its log goes. The
// services are shared pointers because some of them outlive one runtime (a scenario's `restart`
// hands the same host, clock and store file to the next one).

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include <optional>
#include <ostream>

#include "app/app_options.hpp"
#include "platform/scene/runtime.hpp"

namespace app {

/// The name the game's files are kept under (the preference folder, among others).
inline constexpr const char* kGameName = "cargo-game";

/// A log that writes every line to each of the sinks.
[[nodiscard]] std::shared_ptr<platform::Log> makeLog(
    std::span<const std::shared_ptr<platform::LogSink>> sinks);

/// A runtime with these services (its log among them) and build list.
[[nodiscard]] std::unique_ptr<platform::Runtime> createGameRuntime(
    platform::Services services, const platform::BuildList& buildList);

/// The services of a headless run on this machine, writing to `log`: the store at `prefsFile`,
/// the system clock, no native host (every host call fails as off a device), a random source
/// seeded from the system, an address opener that records requests and opens nothing, and the
/// game's resources. Throws PreferenceStoreError when the store cannot be opened.
[[nodiscard]] platform::Services headlessServices(const std::filesystem::path& prefsFile,
                                                  std::shared_ptr<platform::Log> log);

/// The build list that --scenes names; nullopt after one line on `err`.
[[nodiscard]] std::optional<platform::BuildList> readBuildList(const AppOptions& options,
                                                               std::ostream& err);

/// The services of a run of the game from its command line, writing to `log`: the store at
/// --prefs (or the player's own), the stored resources of --resources (or the game's), the rest
/// as headlessServices gives them. Throws as headlessServices does.
[[nodiscard]] platform::Services runServices(const AppOptions& options,
                                             std::shared_ptr<platform::Log> log);

/// Loads build index `buildIndex` now, outside a frame, as the first scene of a run. On failure
/// returns false with the reason in `error` (the runtime's log has the loader's own line).
[[nodiscard]] bool loadFirstScene(platform::Runtime& runtime, int buildIndex, std::string& error);

}  // namespace app

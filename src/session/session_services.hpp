#pragma once
// The services a session of the game is built with. They are shared pointers because some of
// them outlive one runtime (a scenario's `restart` hands the same host, clock and store file to
// the next one).

#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "platform/scene/runtime.hpp"

namespace session {

/// The name the game's files are kept under (the preference folder, among others).
inline constexpr const char* kGameName = "cargo-game";

/// A log that writes every line to each of the sinks.
[[nodiscard]] std::shared_ptr<platform::Log> makeLog(
    std::span<const std::shared_ptr<platform::LogSink>> sinks);

/// The services of a run on this machine, writing to `log`: the store at `prefsFile`, the
/// stored resources of `resources` (or the game's own), the system clock, no native host (every
/// host call fails as off a device), a random source seeded from the system and an address
/// opener that records requests and opens nothing. Throws PreferenceStoreError when the store
/// cannot be opened.
[[nodiscard]] platform::Services storeServices(
    const std::filesystem::path& prefsFile, std::shared_ptr<platform::Log> log,
    const std::optional<std::filesystem::path>& resources = std::nullopt);

}  // namespace session

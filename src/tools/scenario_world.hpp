#pragma once
// The world a scenario plays in: the runtime of the current "process" and what outlives it
// across `restart` (the preference store file, the device clock, the native host and its
// record of calls, the record of addresses asked to be opened, the whole log), plus the
// scenario's cursors into the log, the host calls and the opened addresses.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/services/address_opener.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/native_host.hpp"
#include "platform/services/sqlite_preference_store.hpp"
#include "session/session.hpp"

namespace tools {

/// Every process of a scenario draws the same random numbers from this seed, so a scenario
/// replays exactly; a recorded session draws from it too.
inline constexpr std::uint32_t kScenarioRandomSeed = 20260107;

struct ScenarioSettings {
    std::filesystem::path buildList;
    /// The store file; it is used as it stands (a fresh file gives an empty store).
    std::filesystem::path prefsFile;
    /// The folder of stored resources; empty: the game's own.
    std::filesystem::path resources;
    /// Sinks that also receive every log line (standard error for the executable).
    std::vector<std::shared_ptr<platform::LogSink>> echo;
    /// Hosts that also see every host call, beside the scenario's own host, which alone decides
    /// whether a call succeeds (MirroredNativeHost).
    std::vector<std::shared_ptr<platform::NativeHost>> hostMirrors;
};

class ScenarioWorld {
  public:
    /// The world at the start: clock at 2026-01-07 12:00:00, a host that implements every method
    /// and answers none, frames of 1/60 s, a 1280 x 720 screen, no scene. Throws
    /// std::runtime_error (build list) or PreferenceStoreError (store) when it cannot be set up.
    explicit ScenarioWorld(ScenarioSettings settings);
    ~ScenarioWorld();
    ScenarioWorld(const ScenarioWorld&) = delete;
    ScenarioWorld& operator=(const ScenarioWorld&) = delete;

    [[nodiscard]] session::Session& session() { return *session_; }
    [[nodiscard]] platform::Runtime& runtime() { return session_->runtime(); }
    [[nodiscard]] platform::ScriptedNativeHost& host() { return *host_; }
    [[nodiscard]] platform::ScriptedClock& clock() { return *clock_; }
    /// Every address the game asked the system to open, across restarts.
    [[nodiscard]] const platform::RecordingAddressOpener& opener() const { return *opener_; }
    [[nodiscard]] platform::SqlitePreferenceStore& store() { return *store_; }
    /// Every line logged since the scenario began, across restarts.
    [[nodiscard]] const std::vector<platform::LogLine>& logLines() const { return log_->lines(); }

    /// Runs one step of the session, of the current frame duration.
    void frame() { session_->step(); }
    void setFrameDuration(double seconds);
    [[nodiscard]] double frameDuration() const { return frameDuration_; }

    /// The screen size in pixels (both positive); the runtime's screen follows it, now and after
    /// every restart. A size with a side not positive changes nothing.
    void setScreen(int width, int height);
    [[nodiscard]] int screenWidth() const { return screenWidth_; }
    [[nodiscard]] int screenHeight() const { return screenHeight_; }

    /// Writes the value as part of the device's stored state: durable at once (a `restart` right
    /// after keeps it) without making the game's own uncommitted writes durable with it.
    void writeDurablePreference(const std::string& key, int value);

    /// Ends the runtime as a crash would (nothing written since the store's last commit
    /// survives) and starts a fresh one on the same store file, with no scene loaded. The clock,
    /// the host (its methods and record), the opened addresses, the log, the frame duration and
    /// the screen stay.
    void restart();

    /// Index of the first log line a following expect-log searches.
    std::size_t logCursor = 0;
    /// Index of the host call a following expect-host compares with.
    std::size_t hostCursor = 0;
    /// Index of the open request a following expect-opened compares with.
    std::size_t openedCursor = 0;
    /// The last call-class: "CLASS.METHOD" and what it returned (nothing for an operation
    /// without a result); unset before the first.
    struct ClassCall {
        std::string operation;
        std::optional<platform::ClassValue> result;
    };
    std::optional<ClassCall> lastClassCall;

private:
    void startProcess();

    ScenarioSettings settings_;
    platform::BuildList buildList_;
    std::shared_ptr<platform::MemoryLogSink> log_;
    /// The log of every process of the scenario, writing to `log_` and the echo sinks.
    std::shared_ptr<platform::Log> gameLog_;
    std::shared_ptr<platform::ScriptedNativeHost> host_;
    std::shared_ptr<platform::ScriptedClock> clock_;
    std::shared_ptr<platform::RecordingAddressOpener> opener_;
    std::shared_ptr<platform::SqlitePreferenceStore> store_;
    // Declared last: it goes first, while the services it holds still exist.
    std::unique_ptr<session::Session> session_;
    double frameDuration_ = 1.0 / 60.0;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
};

}  // namespace tools

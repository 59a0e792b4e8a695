#include "app/game_runtime.hpp"

#include <random>

#include "platform/address_opener.hpp"
#include "platform/device_clock.hpp"
#include "platform/native_host.hpp"
#include "platform/random_source.hpp"
#include "platform/resources.hpp"
#include "platform/sqlite_preference_store.hpp"

namespace app {

namespace {

/// Keeps the last error line the log receives, so a failed load can say why.
class LastErrorSink final : public platform::LogSink {
  public:
    void write(platform::LogLevel level, std::string_view text) override {
        if (level == platform::LogLevel::Error) last = text;
    }
    std::string last;
};

}  // namespace

std::unique_ptr<platform::Runtime> createGameRuntime(
    const platform::Services& services, const platform::BuildList& buildList,
    std::span<const std::shared_ptr<platform::LogSink>> sinks) {
    auto runtime = std::make_unique<platform::Runtime>();
    for (const auto& sink : sinks) runtime->log().addSink(sink);
    runtime->services() = services;
    runtime->setBuildList(buildList);
    return runtime;
}

platform::Services headlessServices(const std::filesystem::path& prefsFile) {
    platform::Services s;
    s.preferences = platform::SqlitePreferenceStore::open(prefsFile);
    s.host = std::make_shared<platform::NoNativeHost>();
    s.clock = std::make_shared<platform::SystemClock>();
    s.random = std::make_shared<platform::StdRandomSource>(std::random_device{}());
    s.opener = std::make_shared<platform::RecordingAddressOpener>();
    s.resources = std::make_shared<platform::ResourceStore>(platform::ResourceStore::defaultRoot());
    return s;
}

bool loadFirstScene(platform::Runtime& runtime, int buildIndex, std::string& error) {
    const std::filesystem::path* file = runtime.buildList().at(buildIndex);
    if (!file) {
        error = "the build list has no scene with index " + std::to_string(buildIndex) +
                " (it holds " + std::to_string(runtime.buildList().size()) + ")";
        return false;
    }
    auto errors = std::make_shared<LastErrorSink>();
    runtime.log().addSink(errors);
    const bool loaded = runtime.loadSceneFileNow(*file, buildIndex);
    runtime.log().removeSink(errors.get());
    if (!loaded)
        error = errors->last.empty() ? "scene " + file->string() + " did not load" : errors->last;
    return loaded;
}

}  // namespace app

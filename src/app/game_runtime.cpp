/*
 * Assembles what a run needs before its first frame: the log, the services, the runtime that owns
 * them and its build list, and then the first scene. runServices lays the command line's choices
 * over headlessServices. loadFirstScene looks its index up in the runtime's build list, so it
 * comes after createGameRuntime.
 */
#include "app/game_runtime.hpp"

#include <random>

#include "platform/services/address_opener.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/native_host.hpp"
#include "platform/services/random_source.hpp"
#include "platform/scene/resources.hpp"
#include "platform/services/sqlite_preference_store.hpp"

namespace app {

namespace {

/// Keeps the last error line the log receives, so a failed load can say why.
class LastErrorSink final : public platform::LogSink {
  public:
    void write(platform::LogLevel level, std::string_view text) override {
        // Each error overwrites the one before; the text is copied because the view may not
        // outlive the call.
        if (level == platform::LogLevel::Error) last = text;
    }
    std::string last;
};

}  // namespace

std::shared_ptr<platform::Log> makeLog(std::span<const std::shared_ptr<platform::LogSink>> sinks) {
    auto log = std::make_shared<platform::Log>();
    for (const auto& sink : sinks) log->addSink(sink);
    return log;
}

std::unique_ptr<platform::Runtime> createGameRuntime(platform::Services services,
                                                     const platform::BuildList& buildList) {
    auto runtime = std::make_unique<platform::Runtime>(std::move(services));
    runtime->setBuildList(buildList);
    return runtime;
}

platform::Services headlessServices(const std::filesystem::path& prefsFile,
                                    std::shared_ptr<platform::Log> log) {
    // Calls the platform's function of the same name and replaces only the preference store in its
    // result.
    platform::Services s = platform::headlessServices(log);
    platform::SqlitePreferenceStore::Options options;
    options.log = log;
    s.preferences = platform::SqlitePreferenceStore::open(prefsFile, options);
    return s;
}

std::optional<platform::BuildList> readBuildList(const AppOptions& options, std::ostream& err) {
    try {
        return platform::BuildList::fromFile(options.scenes);
    } catch (const std::exception& e) {
        err << "cargo-game: " << e.what() << "\n";
        return std::nullopt;
    }
}

platform::Services runServices(const AppOptions& options, std::shared_ptr<platform::Log> log) {
    const std::filesystem::path prefs =
        options.prefs ? *options.prefs : platform::defaultPreferencePath(kGameName);
    platform::Services services = headlessServices(prefs, log);
    // Without --resources the store that headlessServices supplied stays in place.
    if (options.resources)
        services.resources = std::make_shared<platform::ResourceStore>(*options.resources, log);
    return services;
}

bool loadFirstScene(platform::Runtime& runtime, int buildIndex, std::string& error) {
    // A null pointer means the index is not in the list, which is reported before any loading
    // starts.
    const std::filesystem::path* file = runtime.buildList().at(buildIndex);
    if (!file) {
        error = "the build list has no scene with index " + std::to_string(buildIndex) +
                " (it holds " + std::to_string(runtime.buildList().size()) + ")";
        return false;
    }
    auto errors = std::make_shared<LastErrorSink>();
    runtime.log().addSink(errors);
    const bool loaded = runtime.loadSceneFileNow(*file, buildIndex);
    // Removed whether or not the load succeeded, so the sink hears this load alone; `errors` keeps
    // it alive for the read below.
    runtime.log().removeSink(errors.get());
    // A load can fail without logging an error, so the file's name serves as the reason then.
    if (!loaded)
        error = errors->last.empty() ? "scene " + file->string() + " did not load" : errors->last;
    return loaded;
}

}  // namespace app

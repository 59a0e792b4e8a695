/*
 * Turns parsed options into a build list and a set of services; a bad build list is reported here,
 * while a failure to open the services passes to the caller.
 */
#include "app/run_setup.hpp"

#include "platform/services/sqlite_preference_store.hpp"
#include "session/session_services.hpp"

namespace app {

std::optional<platform::BuildList> readBuildList(const AppOptions& options, std::ostream& err) {
    // Any std::exception from reading the file ends here, so callers test the optional instead of
    // catching.
    try {
        return platform::BuildList::fromFile(options.scenes);
    } catch (const std::exception& e) {
        err << "cargo-game: " << e.what() << "\n";
        return std::nullopt;
    }
}

platform::Services runServices(const AppOptions& options, std::shared_ptr<platform::Log> log) {
    const std::filesystem::path prefs =
        options.prefs ? *options.prefs : platform::defaultPreferencePath(session::kGameName);
    return session::storeServices(prefs, std::move(log), options.resources);
}

}  // namespace app

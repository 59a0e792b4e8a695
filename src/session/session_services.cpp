/*
 * Puts together a session's log and services: headless defaults first, then the preference store
 * and, when a folder is given, the resources replace theirs.
 */
#include "session/session_services.hpp"

#include "platform/scene/resources.hpp"
#include "platform/services/sqlite_preference_store.hpp"

namespace session {

std::shared_ptr<platform::Log> makeLog(std::span<const std::shared_ptr<platform::LogSink>> sinks) {
    auto log = std::make_shared<platform::Log>();
    for (const auto& sink : sinks) log->addSink(sink);
    return log;
}

platform::Services storeServices(const std::filesystem::path& prefsFile,
                                 std::shared_ptr<platform::Log> log,
                                 const std::optional<std::filesystem::path>& resources) {
    platform::Services s = platform::headlessServices(log);
    platform::SqlitePreferenceStore::Options options;
    // The store and the other services share one log, so their lines reach the same sinks.
    options.log = log;
    s.preferences = platform::SqlitePreferenceStore::open(prefsFile, options);
    // With no folder given, the resources set by headlessServices stay.
    if (resources) s.resources = std::make_shared<platform::ResourceStore>(*resources, log);
    return s;
}

}  // namespace session

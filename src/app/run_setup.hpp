#pragma once
// What a run of the game from its command line is set up with: the build list --scenes names
// and the services --prefs and --resources ask for.

#include <memory>
#include <optional>
#include <ostream>

#include "app/app_options.hpp"
#include "platform/scene/runtime.hpp"

namespace app {

/// The build list that --scenes names; nullopt after one line on `err`.
[[nodiscard]] std::optional<platform::BuildList> readBuildList(const AppOptions& options,
                                                               std::ostream& err);

/// The services of a run of the game from its command line, writing to `log`: the store at
/// --prefs (or the player's own), the stored resources of --resources (or the game's), the rest
/// as session::storeServices gives them. Throws PreferenceStoreError when the store cannot be
/// opened.
[[nodiscard]] platform::Services runServices(const AppOptions& options,
                                             std::shared_ptr<platform::Log> log);

}  // namespace app

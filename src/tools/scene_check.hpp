#pragma once
// The scene checker (cargo-game --check): loads scene files without running them and reports,
// one line each, what a component needs and the scene lacks. What each class needs is read from
// the class registry (ClassNeed, beside the class's fields), so the checker and the components
// page speak of the same needs. Beyond them it checks the button rule table against the controls
// of every scene checked, and the roles of the build list's scenes.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

struct SceneCheckInput {
    /// The scene files to check.
    std::vector<std::filesystem::path> scenes;
    /// The build list whose roles are checked (index 0 the menu's manager, 1 the level run's);
    /// nullopt when files were named one by one.
    std::optional<std::filesystem::path> buildList;
    /// The folder of stored resources the scenes name.
    std::filesystem::path resources;
};

/// Every problem found, one line each ("FILE: OBJECT/PATH: ..."), in file and scene order.
[[nodiscard]] std::vector<std::string> checkScenes(const SceneCheckInput& input);

/// Prints the lines to `out` and a summary; 0 when nothing was reported, 1 otherwise, 2 when the
/// build list cannot be read.
[[nodiscard]] int runSceneCheck(const std::vector<std::filesystem::path>& files,
                                const std::filesystem::path& buildList,
                                const std::optional<std::filesystem::path>& resources,
                                std::ostream& out, std::ostream& err);

}  // namespace tools

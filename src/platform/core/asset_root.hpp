#pragma once
// Where the game's assets (scenes, resources, the font choice) are found. Nothing of the source
// tree is compiled in: the folder is looked up from the file that holds this code (the
// executable, or the game's shared library inside a JVM), so an installed game and a build tree
// both run from anywhere.
//
//   installed    <prefix>/bin/cargo-game  ->  <prefix>/share/cargo-game/
//   build tree   <build>/.../<program>    ->  the folder named in <build>/cargo-assets.path,
//                                             which CMake writes at configure time
//
// `setAssetRoot` (the command line's --assets) overrides the lookup for the rest of the process.

#include <filesystem>
#include <optional>

namespace platform {

/// The name of the file, in a build tree's top folder, that names the assets folder.
inline constexpr const char* kAssetPathFile = "cargo-assets.path";

/// The assets folder for code that lives in `moduleDir`: the install layout
/// (`moduleDir/../share/cargo-game`) when it exists, else the folder named by the first
/// cargo-assets.path found in `moduleDir` or a folder above it. nullopt when neither is there.
[[nodiscard]] std::optional<std::filesystem::path> findAssetRoot(
    const std::filesystem::path& moduleDir);

/// The folder holding this code's file (executable or shared library).
[[nodiscard]] std::filesystem::path moduleDirectory();

/// The assets folder of this process: the one set with setAssetRoot, else the one found from
/// moduleDirectory(), else the install layout's place beside it (which then does not exist, so
/// every scene and resource reads as missing and says where it was looked for).
[[nodiscard]] std::filesystem::path assetRoot();
void setAssetRoot(std::filesystem::path root);

}  // namespace platform

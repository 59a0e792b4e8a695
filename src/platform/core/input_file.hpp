#pragma once
// Reading the files the game takes from outside (scenes, the build list, resources, scenario
// files, pictures, sounds, the preference store): one check for all of them. A file is read only
// when it is a regular file (links followed), no larger than the bound of its kind, and, where a
// folder is the rule, really inside that folder once every link is resolved. Anything else is
// refused with a reason that fits after the file's name in one log line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// Size bounds by kind, in bytes. Each is far above what the game ships and far below what
/// would hurt a phone.
namespace input_limits {
inline constexpr std::uint64_t kMiB = 1024 * 1024;
inline constexpr std::uint64_t kSceneFile = 64 * kMiB;
inline constexpr std::uint64_t kBuildList = 1 * kMiB;
inline constexpr std::uint64_t kResource = 16 * kMiB;  ///< texts, JSON assets, templates
inline constexpr std::uint64_t kScenarioFile = 16 * kMiB;
inline constexpr std::uint64_t kPicture = 64 * kMiB;
inline constexpr std::uint64_t kSound = 128 * kMiB;
inline constexpr std::uint64_t kPreferenceStore = 256 * kMiB;
}  // namespace input_limits

struct InputFileRule {
    std::uint64_t maxBytes = input_limits::kResource;
    /// When not empty, the file must resolve to a place inside this folder.
    std::filesystem::path folder;
    /// The folder as the refusal names it: "the build list's folder".
    std::string folderName;
};

/// A file refused or unreadable. what() is the reason alone ("is a folder", "is not a regular
/// file", "is larger than 16 MiB", "leads outside the resource folder", "cannot be read" when
/// nothing of that name exists, "cannot be read (Permission denied)"), to follow the file's name.
class InputFileError : public std::runtime_error {
public:
    InputFileError(std::string reason, bool missing)
        : std::runtime_error(std::move(reason)), missing_(missing) {}
    /// Nothing of that name exists (a dangling link included).
    [[nodiscard]] bool missing() const { return missing_; }

private:
    bool missing_;
};

/// The reason `file` would be refused, or nullopt when it may be read. Does not open it.
[[nodiscard]] std::optional<InputFileError> checkInputFile(const std::filesystem::path& file,
                                                           const InputFileRule& rule);

/// The whole file, checked as above; throws InputFileError. The check is made again on the open
/// descriptor, and no more than the bound is ever read, so a file swapped or grown in between
/// cannot get past it.
[[nodiscard]] std::string readInputFile(const std::filesystem::path& file,
                                        const InputFileRule& rule);

/// "N MiB" (or "N bytes" below a MiB or off a whole MiB).
[[nodiscard]] std::string sizeText(std::uint64_t bytes);

}  // namespace platform

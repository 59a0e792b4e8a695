#pragma once
// The desktop host's settings: what it answers to the service entries and which addresses its
// more-games and privacy-policy entries open. A JSON object in the player's config folder
// (desktop-host.json), or the file of --host-config; every key may be left out:
//
//     {"email": "cargo-service", "moreGame": true, "policy": true,
//      "moreGameAddress": "https://example.com/more-games",
//      "policyAddress": "https://example.com/privacy-policy",
//      "limiterObject": "Anti_addiction"}

#include <filesystem>
#include <string>

namespace platform {
class Log;
}

namespace app {

struct DesktopHostSettings {
    /// The mailbox name answered to "SetEmail"; "-1" hides the e-mail entry.
    std::string email = "cargo-service";
    /// Whether the more-games and privacy-policy entries show (false answers "-1").
    bool moreGame = true;
    bool policy = true;
    /// Opened by "MoreGame" and "Policy", through the safe address opener.
    std::string moreGameAddress = "https://example.com/more-games";
    std::string policyAddress = "https://example.com/privacy-policy";
    /// The play-time limiter's object, which the real-name answers address.
    std::string limiterObject = "Anti_addiction";
};

/// $XDG_CONFIG_HOME/cargo-game/desktop-host.json, or ~/.config/cargo-game/desktop-host.json;
/// empty when neither names an absolute folder.
[[nodiscard]] std::filesystem::path defaultDesktopHostSettingsPath();

/// Reads the settings through the game's one input-file check. A missing file gives the
/// defaults silently; a refused or malformed one gives the defaults after one error line naming
/// the file and the fault.
[[nodiscard]] DesktopHostSettings loadDesktopHostSettings(const std::filesystem::path& file,
                                                          platform::Log& log);

}  // namespace app

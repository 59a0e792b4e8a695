/*
 * Finds the settings file and reads it into a plain struct, falling back to built-in values. The
 * result is all or nothing: values are gathered in a fresh struct that is returned only if every
 * check passes, so one bad key discards the good ones too. Failures are logged here and not passed
 * on to the caller.
 */
#include "app/desktop/desktop_host_settings.hpp"

#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/input_file.hpp"
#include "platform/core/log.hpp"

namespace app {

namespace {

constexpr std::uint64_t kSettingsBytes = 64 * 1024;

// An absent key leaves the value already in `into`, which is how defaults survive. A present key
// of the wrong type throws, null included; nothing is converted, so 1 is not taken for true.
template <class T>
void take(const nlohmann::json& object, const char* key, T& into) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            throw std::runtime_error(std::string("\"") + key + "\" is not true or false");
    } else {
        if (!it->is_string())
            throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    }
    into = it->get<T>();
}

}  // namespace

std::filesystem::path defaultDesktopHostSettingsPath() {
    std::filesystem::path root;
    // A relative or empty value is passed over, not joined to the working folder: with
    // XDG_CONFIG_HOME=conf the path is built from HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        root = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        root = std::filesystem::path(home) / ".config";
    else
        return {};
    return root / "cargo-game" / "desktop-host.json";
}

DesktopHostSettings loadDesktopHostSettings(const std::filesystem::path& file, platform::Log& log) {
    DesktopHostSettings defaults;
    if (file.empty()) return defaults;
    std::string text;
    try {
        text = platform::readInputFile(file, platform::InputFileRule{kSettingsBytes, {}, {}});
    } catch (const platform::InputFileError& e) {
        if (!e.missing())
            log.error("desktop host settings: " + file.string() + " " + e.what() +
                      "; the defaults are used");
        return defaults;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        // Needed because find() on an array or a number just reports no key, so a file holding []
        // would otherwise pass as one with every key left out.
        if (!json.is_object()) throw std::runtime_error("is not a JSON object");
        DesktopHostSettings s;
        take(json, "email", s.email);
        take(json, "moreGame", s.moreGame);
        take(json, "policy", s.policy);
        take(json, "moreGameAddress", s.moreGameAddress);
        take(json, "policyAddress", s.policyAddress);
        take(json, "limiterObject", s.limiterObject);
        return s;
    } catch (const std::exception& e) {
        log.error("desktop host settings: " + file.string() + ": " + e.what() +
                  "; the defaults are used");
        return defaults;
    }
}

}  // namespace app
